// ScriptError: why a script line could not be run, and where it is.
//
// The reader produces it for a malformed instruction; the runner prints it as
// "line N: reason" after "script<TAB>error<TAB>" and stops.
#pragma once

#include <cstdint>
#include <string>

namespace siteview {

struct ScriptError {
    // The line, counted from 1.
    uint64_t line = 0;
    std::string reason;

    std::string Message() const { return "line " + std::to_string(line) + ": " + reason; }
    bool operator==(const ScriptError&) const = default;
};

}  // namespace siteview
