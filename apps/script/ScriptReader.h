// ScriptReader: cuts a host script into instruction lines and parses each line
// into a ScriptInstruction.
//
// Lines end at a line feed; one trailing carriage return is dropped and
// nothing else is trimmed. A line that is empty or only blanks (spaces and
// tabs), or whose first character is '#', holds no instruction and is
// skipped. Words are separated by runs of blanks, except in `send`, whose
// OBJECT and METHOD follow single spaces and whose PAYLOAD is the rest of the
// line, verbatim.
//
// The reader only reads and checks: it runs nothing and prints nothing. It
// reads the input one line at a time, so a script on standard input runs as
// it arrives. The input stream is not owned and must outlive the reader.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "apps/script/ScriptError.h"
#include "apps/script/ScriptInstruction.h"

namespace siteview {

struct ScriptLine {
    // Counted from 1 over every line of the input, skipped ones included.
    uint64_t number = 0;
    // The line without its line feed and without one trailing carriage return.
    std::string text;
    bool operator==(const ScriptLine&) const = default;
};

class ScriptReader {
public:
    // The largest frame count one instruction may ask for (frame N, or the
    // frames of wait SECONDS); every count up to it is exact as a double.
    static constexpr double MAX_FRAME_COUNT = 9007199254740992.0;  // 2^53

    explicit ScriptReader(std::istream& input) : input_(input) {}

    // The next line that holds an instruction, or none at the end of the input.
    std::optional<ScriptLine> NextLine();

    // Whether the input stopped on a read failure rather than at its end.
    bool ReadFailed() const { return input_.bad(); }

    // Whether a line holds no instruction (empty, only blanks, or a comment).
    static bool IsSkipped(std::string_view text);

    // The instruction on a line, or why it is malformed.
    static std::variant<ScriptInstruction, ScriptError> Parse(const ScriptLine& line);

private:
    std::istream& input_;
    uint64_t lineNumber_ = 0;
};

}  // namespace siteview
