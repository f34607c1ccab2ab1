// ScriptOutput: where the script runner's events are printed, one line each.
//
// It is the log sink of a run ("log<TAB>I|W|E<TAB>text"), the observer of its
// recording host channel ("call<TAB>class<TAB>method" and a field for each
// argument) and the printer of the runner's own lines (camera, stats,
// script notes). Fields are joined by tabs and escaped so that every event is
// exactly one line. The stream is not owned and must outlive the output.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/RecordingHostChannel.h"
#include "engine/log/Log.h"

namespace siteview {

class ScriptOutput : public LogSink {
public:
    explicit ScriptOutput(std::ostream& stream) : stream_(stream) {}

    // Backslash, tab, line feed and carriage return as \\, \t, \n and \r.
    // The carriage return is escaped as well: left raw, tools that take CRLF
    // as a line end would see the event end early.
    static std::string Escape(std::string_view text);

    // One event line: the fields, each escaped, joined by tabs.
    void Event(std::initializer_list<std::string_view> fields);
    void Event(const std::vector<std::string>& fields);

    void Write(LogLevel level, std::string_view line) override;
    void HostCalled(const HostCall& call);

    void Flush() { stream_.flush(); }

private:
    template <class Fields>
    void WriteFields(const Fields& fields);

    std::ostream& stream_;
};

}  // namespace siteview
