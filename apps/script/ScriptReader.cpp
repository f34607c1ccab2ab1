// ScriptReader: line splitting, word splitting and the checks of every
// instruction's arguments.
#include "apps/script/ScriptReader.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

namespace siteview {
namespace {

// Turns script text into checked instructions in two stages. NextLine hands out the next line that
// is neither blank nor a comment, with its number; Parse splits it into words, picks the
// instruction by the first word and converts the arguments. The helpers report bad input by
// throwing Malformed, which Parse catches and pairs with the line number, so a refusal deep in a
// number check still names its line. The send instruction bypasses word splitting, because its
// payload must keep its blanks.
constexpr std::string_view BLANKS = " \t";

// Thrown by the argument checks below and turned into a ScriptError by Parse.
struct Malformed {
    std::string reason;
};

using Arguments = std::span<const std::string_view>;

// The offending text in quotes, cut to its first MAX_QUOTED characters so
// that a huge word does not flood the error stream.
constexpr size_t MAX_QUOTED = 80;

// A word of 100 characters comes out as its first 80 in quotes, followed by "... (100
// characters)".
std::string Quoted(std::string_view word) {
    if (word.size() <= MAX_QUOTED) return "\"" + std::string(word) + "\"";
    return "\"" + std::string(word.substr(0, MAX_QUOTED)) + "\"... (" + std::to_string(word.size()) + " characters)";
}

// The words are views into text, not copies, so text must outlive them. Runs of blanks count as
// one separator, and blanks at either end produce no empty words.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    for (size_t begin = text.find_first_not_of(BLANKS); begin != std::string_view::npos;
         begin = text.find_first_not_of(BLANKS, begin)) {
        // For the last word the search finds no blank and gives npos; min turns that into the end
        // of the text.
        const size_t end = std::min(text.find_first_of(BLANKS, begin), text.size());
        words.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return words;
}

void ExpectArgumentCount(Arguments arguments, size_t least, size_t most, std::string_view usage) {
    if (arguments.size() < least || arguments.size() > most) throw Malformed{"usage: " + std::string(usage)};
}

// A decimal number, optionally signed, with an optional fraction and
// exponent; finite and within the range of a double.
double ReadNumber(std::string_view word) {
    std::string_view digits = word;
    // from_chars takes no '+'; one in front of the digits is allowed here.
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '+' && digits[1] != '-') digits.remove_prefix(1);
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    // Checked before the range error so that trailing characters win: "1e999" is a number out of
    // range, while "1e999x" is not a number at all.
    if (stop != end) throw Malformed{"not a number: " + Quoted(word)};
    if (error == std::errc::result_out_of_range) throw Malformed{"number out of range: " + Quoted(word)};
    if (error != std::errc{}) throw Malformed{"not a number: " + Quoted(word)};
    // from_chars accepts words such as "inf" and "nan" without an error, so they have to be
    // refused here.
    if (!std::isfinite(value)) throw Malformed{"not a finite number: " + Quoted(word)};
    return value;
}

float ReadFloat(std::string_view word) {
    const double value = ReadNumber(word);
    // Tested before the cast, since converting a double beyond the range of float is undefined
    // behaviour.
    if (std::fabs(value) > FLT_MAX) throw Malformed{"number out of range: " + Quoted(word)};
    return static_cast<float>(value);
}

// A whole number in [least, most]; what names it in the refusal.
double ReadWhole(std::string_view word, double least, double most, std::string_view what) {
    // Whole refers to the value, not the spelling: "1e3" and "2.0" pass as 1000 and 2, while "2.5"
    // is refused.
    const double value = ReadNumber(word);
    if (value != std::floor(value) || value < least || value > most) {
        throw Malformed{std::string(what) + ": " + Quoted(word)};
    }
    return value;
}

int ReadInt(std::string_view word, double least, std::string_view what) {
    // A double holds every int exactly, so the comparison with the limits is exact and the cast
    // cannot overflow.
    return static_cast<int>(ReadWhole(word, least, std::numeric_limits<int>::max(), what));
}

// Seconds of 0 or more.
double ReadSeconds(std::string_view word, std::string_view instruction) {
    const double seconds = ReadNumber(word);
    if (seconds < 0) throw Malformed{std::string(instruction) + " needs SECONDS of 0 or more: " + Quoted(word)};
    return seconds;
}

uint64_t ReadFrameCount(std::string_view word) {
    const double count = ReadWhole(word, 0, ScriptReader::MAX_FRAME_COUNT,
                                   "frame count must be a whole number from 0 to 2^53");
    return static_cast<uint64_t>(count);
}

// ceil(seconds x 60). A decimal number of seconds is rarely exact in binary,
// so 0.1 x 60 may come out a hair off 6; a product within a relative 1e-12 of
// a whole number counts as that number, as it would in decimal.
uint64_t FramesForSeconds(double seconds, std::string_view word) {
    const double frames = seconds * 60;
    // Bounds the product before the conversion to an integer. A huge number of seconds that
    // overflows to infinity fails this comparison too.
    if (!(frames <= ScriptReader::MAX_FRAME_COUNT)) throw Malformed{"wait too long: " + Quoted(word)};
    const double nearest = std::round(frames);
    // The tolerance scales with the product, so a tiny positive wait is not rounded away: 0.001
    // seconds gives 0.06 frames, which is far from 0 by this measure and becomes 1 frame. A wait
    // of 0 stays 0.
    const bool wholeInDecimal = std::fabs(frames - nearest) <= frames * 1e-12;
    return static_cast<uint64_t>(wholeInDecimal ? nearest : std::ceil(frames));
}

TouchPhase ReadPhase(std::string_view word) {
    if (word == "began") return TouchPhase::Began;
    if (word == "moved") return TouchPhase::Moved;
    if (word == "stationary") return TouchPhase::Stationary;
    if (word == "ended") return TouchPhase::Ended;
    if (word == "canceled" || word == "cancelled") return TouchPhase::Canceled;
    throw Malformed{"unknown touch phase " + Quoted(word)};
}

// "left", "right", "middle", comma-separated; "none" for all up.
void ReadButtons(std::string_view word, ScriptInstruction& instruction) {
    // Leaves the three flags at their default of false. The word counts only on its own: in
    // "left,none" the second name is refused as an unknown button.
    if (word == "none") return;
    size_t begin = 0;
    while (true) {
        const size_t comma = word.find(',', begin);
        const std::string_view name = word.substr(begin, comma == std::string_view::npos ? word.npos : comma - begin);
        if (name == "left") {
            instruction.left = true;
        } else if (name == "right") {
            instruction.right = true;
        } else if (name == "middle") {
            instruction.middle = true;
        } else {
            // Also catches empty names, so "left," and "left,,right" are refused. Repeating a
            // button is harmless.
            throw Malformed{"unknown mouse button " + Quoted(name)};
        }
        if (comma == std::string_view::npos) return;
        begin = comma + 1;
    }
}

// send OBJECT METHOD [PAYLOAD], where the words follow single spaces and the
// payload is the rest of the line. text starts at the word "send".
ScriptInstruction ParseSend(std::string_view text) {
    const Malformed usage{"usage: send OBJECT METHOD [PAYLOAD], each after a single space"};
    std::string_view rest = text.substr(std::string_view("send").size());
    // A tab after "send" is refused as well, because the words here are separated by exactly one
    // space.
    if (rest.empty() || rest[0] != ' ') throw usage;
    rest.remove_prefix(1);
    const size_t objectEnd = rest.find(' ');
    // Zero means a second space right after the first; npos means the line ends after the object,
    // with no method.
    if (objectEnd == 0 || objectEnd == std::string_view::npos) throw usage;
    ScriptInstruction instruction;
    instruction.kind = ScriptInstructionKind::Send;
    instruction.objectName = rest.substr(0, objectEnd);
    rest.remove_prefix(objectEnd + 1);
    const size_t methodEnd = rest.find(' ');
    instruction.method = rest.substr(0, methodEnd);
    // Empty when the object is followed by two spaces, or by one space and the end of the line.
    if (instruction.method.empty()) throw usage;
    // Kept verbatim, including further spaces and tabs: "send A B  x y" has the payload " x y".
    // Without a payload the field stays empty.
    if (methodEnd != std::string_view::npos) instruction.payload = rest.substr(methodEnd + 1);
    return instruction;
}

ScriptInstruction ParseTouch(Arguments arguments) {
    // No arguments at all also pass, giving an empty list of touches.
    if (arguments.size() % 4 != 0) throw Malformed{"usage: touch [ID PHASE X Y]..."};
    ScriptInstruction instruction;
    instruction.kind = ScriptInstructionKind::Touch;
    for (size_t index = 0; index < arguments.size(); index += 4) {
        TouchPoint point;
        point.fingerId = ReadInt(arguments[index], std::numeric_limits<int>::min(),
                                 "finger id must be a whole number in the range of int");
        point.phase = ReadPhase(arguments[index + 1]);
        point.position = {ReadFloat(arguments[index + 2]), ReadFloat(arguments[index + 3])};
        instruction.touches.push_back(point);
    }
    return instruction;
}

// Each branch checks the argument count before it indexes the arguments. An optional argument that
// is left out keeps the field's default: a bare "frame" runs 1 frame, a bare "idle" waits up to 60
// seconds.
ScriptInstruction ParseWords(std::string_view name, Arguments arguments) {
    ScriptInstruction instruction;
    if (name == "frame") {
        ExpectArgumentCount(arguments, 0, 1, "frame [N]");
        instruction.kind = ScriptInstructionKind::Frames;
        if (!arguments.empty()) instruction.frameCount = ReadFrameCount(arguments[0]);
    } else if (name == "wait") {
        ExpectArgumentCount(arguments, 1, 1, "wait SECONDS");
        instruction.kind = ScriptInstructionKind::Frames;
        instruction.frameCount = FramesForSeconds(ReadSeconds(arguments[0], name), arguments[0]);
    } else if (name == "idle") {
        ExpectArgumentCount(arguments, 0, 1, "idle [SECONDS]");
        instruction.kind = ScriptInstructionKind::Idle;
        if (!arguments.empty()) instruction.seconds = ReadSeconds(arguments[0], name);
    } else if (name == "size") {
        ExpectArgumentCount(arguments, 2, 2, "size W H");
        instruction.kind = ScriptInstructionKind::Size;
        constexpr std::string_view what = "size must be a whole number of pixels of 1 or more";
        instruction.width = ReadInt(arguments[0], 1, what);
        instruction.height = ReadInt(arguments[1], 1, what);
    } else if (name == "mouse") {
        ExpectArgumentCount(arguments, 2, 3, "mouse X Y [BUTTONS]");
        instruction.kind = ScriptInstructionKind::Mouse;
        instruction.position = {ReadFloat(arguments[0]), ReadFloat(arguments[1])};
        if (arguments.size() == 3) ReadButtons(arguments[2], instruction);
    } else if (name == "scroll") {
        ExpectArgumentCount(arguments, 1, 1, "scroll DELTA");
        instruction.kind = ScriptInstructionKind::Scroll;
        instruction.scroll = ReadFloat(arguments[0]);
    } else if (name == "touch") {
        instruction = ParseTouch(arguments);
    } else if (name == "key") {
        ExpectArgumentCount(arguments, 1, 1, "key NAME");
        instruction.kind = ScriptInstructionKind::Key;
        const std::optional<KeyCode> key = KeyCodeFromName(arguments[0]);
        if (!key) throw Malformed{"unknown key " + Quoted(arguments[0])};
        instruction.key = *key;
    } else if (name == "tap") {
        ExpectArgumentCount(arguments, 2, 2, "tap X Y");
        instruction.kind = ScriptInstructionKind::Tap;
        instruction.position = {ReadFloat(arguments[0]), ReadFloat(arguments[1])};
    } else if (name == "camera") {
        ExpectArgumentCount(arguments, 0, 0, "camera");
        instruction.kind = ScriptInstructionKind::Camera;
    } else if (name == "stats") {
        ExpectArgumentCount(arguments, 0, 0, "stats");
        instruction.kind = ScriptInstructionKind::Stats;
    } else if (name == "png") {
        ExpectArgumentCount(arguments, 1, 1, "png FILE");
        instruction.kind = ScriptInstructionKind::Png;
        // The path is a single word, so it cannot contain a space or a tab.
        instruction.file = arguments[0];
    } else {
        throw Malformed{"unknown instruction " + Quoted(name)};
    }
    return instruction;
}

ScriptInstruction ParseText(std::string_view text) {
    const std::vector<std::string_view> words = SplitWords(text);
    // Reached only when Parse is given a blank line directly, since NextLine passes over those.
    if (words.empty()) throw Malformed{"no instruction"};
    // Leading blanks are dropped, but the rest goes on unsplit so that the payload's spacing
    // survives.
    if (words[0] == "send") return ParseSend(text.substr(text.find_first_not_of(BLANKS)));
    return ParseWords(words[0], Arguments(words).subspan(1));
}

}  // namespace

std::optional<ScriptLine> ScriptReader::NextLine() {
    std::string text;
    while (std::getline(input_, text)) {
        // Counted before the skip test, so comments and blank lines still advance the number and
        // errors match the file.
        ++lineNumber_;
        // getline removes only the line feed; without this, a CRLF file would leave a carriage
        // return on the last word or the payload.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (IsSkipped(text)) continue;
        return ScriptLine{lineNumber_, std::move(text)};
    }
    return std::nullopt;
}

// A comment needs its # in the first column. An indented one is not skipped and fails in Parse as
// an unknown instruction.
bool ScriptReader::IsSkipped(std::string_view text) {
    return text.empty() || text[0] == '#' || text.find_first_not_of(BLANKS) == std::string_view::npos;
}

// The instruction holds its own copies of the text, so it may outlive the line. Only Malformed
// becomes a ScriptError; other exceptions, such as a failed allocation, pass through to the
// caller.
std::variant<ScriptInstruction, ScriptError> ScriptReader::Parse(const ScriptLine& line) {
    try {
        ScriptInstruction instruction = ParseText(line.text);
        instruction.line = line.number;
        return instruction;
    } catch (const Malformed& malformed) {
        return ScriptError{line.number, malformed.reason};
    }
}

}  // namespace siteview
