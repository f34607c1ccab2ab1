// ScriptOutput: escaping and the layout of each kind of event line.
#include "apps/script/ScriptOutput.h"

#include <type_traits>
#include <variant>

namespace siteview {

// Builds one tab-separated line per event. Log lines, host calls and the runner's own fields all
// pass through Event to WriteFields, which escapes each field before writing it, so callers hand
// over raw text and a tab or line break inside a field cannot split the event.
std::string ScriptOutput::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            // Doubled so that a backslash followed by the letter t in the text stays distinct from
            // an escaped tab.
            case '\\': escaped += "\\\\"; break;
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

template <class Fields>
void ScriptOutput::WriteFields(const Fields& fields) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first) stream_ << '\t';
        stream_ << Escape(field);
        first = false;
    }
    stream_ << '\n';
}

void ScriptOutput::Event(std::initializer_list<std::string_view> fields) { WriteFields(fields); }

void ScriptOutput::Event(const std::vector<std::string>& fields) { WriteFields(fields); }

void ScriptOutput::Write(LogLevel level, std::string_view line) {
    // The view below points at this local, which is enough because Event writes the field before
    // it returns.
    const char letter = LogLevelLetter(level);
    Event({"log", std::string_view(&letter, 1), line});
}

void ScriptOutput::HostCalled(const HostCall& call) {
    std::vector<std::string> fields{"call", call.className, call.method};
    std::visit(
        [&fields](const auto& arguments) {
            using Kind = std::decay_t<decltype(arguments)>;
            // An argument kind that matches neither branch adds no field, leaving just the class
            // and method. A number goes before its text.
            if constexpr (std::is_same_v<Kind, TextArgument>) {
                fields.push_back(arguments.text);
            } else if constexpr (std::is_same_v<Kind, NumberAndTextArguments>) {
                fields.push_back(std::to_string(arguments.number));
                fields.push_back(arguments.text);
            }
        },
        call.arguments);
    Event(fields);
}

}  // namespace siteview
