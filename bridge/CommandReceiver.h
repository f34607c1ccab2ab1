// CommandReceiver: a component that takes host commands by method name.
//
// A receiver publishes a table from command name to member function; the
// dispatcher looks the name up there, so no reflection is needed:
//
//   class Project : public Cloneable<Project>, public CommandReceiver {
//       bool ReceiveCommand(std::string_view method, const std::string& payload) override {
//           static const CommandTable<Project> table{{"ShowAxis", &Project::ShowAxis}, ...};
//           return table.Invoke(*this, method, payload);
//       }
//   };
//
// A facade that extends a registry's table looks in its own table and then
// defers to the base's ReceiveCommand.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace siteview {

class CommandReceiver {
public:
    virtual ~CommandReceiver() = default;
    // Runs the command and returns true when this receiver has one of that
    // name; returns false, doing nothing, otherwise.
    virtual bool ReceiveCommand(std::string_view method, const std::string& payload) = 0;
};

template <class Receiver>
class CommandTable {
public:
    using Command = void (Receiver::*)(const std::string& payload);

    CommandTable(std::initializer_list<std::pair<std::string_view, Command>> commands) : commands_(commands) {}

    bool Invoke(Receiver& receiver, std::string_view method, const std::string& payload) const {
        for (const auto& [name, command] : commands_) {
            if (name == method) {
                (receiver.*command)(payload);
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::pair<std::string_view, Command>> commands_;
};

}  // namespace siteview
