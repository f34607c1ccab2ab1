// ScriptReader: which lines hold instructions, how each instruction's words
// are read, and the reason given for every kind of malformed line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "apps/script/ScriptReader.h"

namespace siteview {
namespace {

// Drains one reader until NextLine gives nullopt, which marks the end of the input. Blank lines
// and comments must therefore be skipped inside NextLine; if they ended the sequence, the lines
// behind them would be lost.
std::vector<ScriptLine> ReadAll(const std::string& text) {
    std::istringstream input(text);
    ScriptReader reader(input);
    std::vector<ScriptLine> lines;
    while (std::optional<ScriptLine> line = reader.NextLine()) lines.push_back(*line);
    return lines;
}

ScriptInstruction ParseOk(const std::string& text) {
    const std::variant<ScriptInstruction, ScriptError> parsed = ScriptReader::Parse({7, text});
    if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
        ADD_FAILURE() << "\"" << text << "\" refused: " << error->Message();
        return {};
    }
    return std::get<ScriptInstruction>(parsed);
}

// The counterpart of ParseOk: acceptance is the failure here. The empty string returned then also
// differs from every message in the tables, so the row that was wrongly accepted shows up in the
// comparison too.
std::string ParseError(const std::string& text) {
    const std::variant<ScriptInstruction, ScriptError> parsed = ScriptReader::Parse({7, text});
    if (!std::holds_alternative<ScriptError>(parsed)) {
        ADD_FAILURE() << "\"" << text << "\" was accepted";
        return {};
    }
    return std::get<ScriptError>(parsed).Message();
}

// The expected numbers count from 1 and include the lines that were skipped, so an error message
// can point at the place in the script.
struct LinesCase {
    std::string input;
    std::vector<ScriptLine> lines;
};

TEST(ScriptReader, KeepsInstructionLinesWithTheirNumbers) {
    const std::vector<LinesCase> cases = {
        {"", {}},
        {"\n\n", {}},
        {"frame", {{1, "frame"}}},
        {"frame\nstats\n", {{1, "frame"}, {2, "stats"}}},
        {"\n   \n\t\n \t \nstats", {{5, "stats"}}},
        {"# note\n#\nframe\n", {{3, "frame"}}},
        // Only a '#' in the first column makes a comment.
        {" # not a comment\n", {{1, " # not a comment"}}},
        {"frame\r\nstats\r\n", {{1, "frame"}, {2, "stats"}}},
        // One carriage return is dropped; a second one stays.
        {"frame\r\r\n", {{1, "frame\r"}}},
        {"\r\n \r\nstats", {{3, "stats"}}},
        // Nothing but the carriage return is trimmed.
        {"  frame 2 \t\n", {{1, "  frame 2 \t"}}},
        {"#x\r\n\r\nsend A B #\r\n", {{3, "send A B #"}}},
    };
    for (const LinesCase& c : cases) EXPECT_EQ(ReadAll(c.input), c.lines) << "input: " << c.input;
}

struct SendCase {
    std::string text;
    std::string objectName;
    std::string method;
    std::string payload;
};

// The payload begins after exactly one space behind the method, and the rest of the line belongs
// to it. With two spaces before true the payload is " true", and with four spaces and nothing else
// it is three spaces. Collapsing or trimming spaces would change what the receiver gets. Spaces in
// front of send are the exception: they are skipped.
TEST(ScriptReader, SendTakesThePayloadVerbatim) {
    const std::vector<SendCase> cases = {
        {"send Project ShowAxis true", "Project", "ShowAxis", "true"},
        {"send Project ShowAxis", "Project", "ShowAxis", ""},
        {"send Project ShowAxis ", "Project", "ShowAxis", ""},
        {"send Project ShowAxis  true", "Project", "ShowAxis", " true"},
        {"send Project ShowAxis true  ", "Project", "ShowAxis", "true  "},
        {"send Project ShowAxis    ", "Project", "ShowAxis", "   "},
        {"send A B ^", "A", "B", "^"},
        {"send A B #", "A", "B", "#"},
        {"send A B 1^2#3^^", "A", "B", "1^2#3^^"},
        {"send A B a b\tc", "A", "B", "a b\tc"},
        {"send A B x\r", "A", "B", "x\r"},
        {"  send A B c", "A", "B", "c"},
        // Tabs belong to the words: only single spaces separate them.
        {"send A\tB C", "A\tB", "C", ""},
    };
    for (const SendCase& c : cases) {
        const ScriptInstruction instruction = ParseOk(c.text);
        EXPECT_EQ(instruction.kind, ScriptInstructionKind::Send) << c.text;
        EXPECT_EQ(instruction.objectName, c.objectName) << c.text;
        EXPECT_EQ(instruction.method, c.method) << c.text;
        EXPECT_EQ(instruction.payload, c.payload) << c.text;
        // The line number travels with the instruction, taken from the ScriptLine that ParseOk
        // builds.
        EXPECT_EQ(instruction.line, 7u);
    }
}

struct FramesCase {
    std::string text;
    uint64_t frames;
};

// Both words end up as the same kind, Frames, so whatever executes them needs only a count. The
// number is read as a decimal, which is why "2.0" and "1e2" are accepted as 2 and 100 while a
// fraction is refused elsewhere in these tests.
TEST(ScriptReader, FrameAndWaitCountFrames) {
    // The largest count, 9007199254740992, is 2^53, up to which a double holds every whole number
    // exactly. Seconds are multiplied by 60 and a part of a frame counts as a whole one: 0.0167 s
    // is 1.002 frames and gives 2, and 0.001 s is 0.06 frames and gives 1. Rounding up must not
    // add a frame when binary error puts a product such as 0.35 * 60 just beside 21.
    const std::vector<FramesCase> cases = {
        {"frame", 1},
        {"frame 0", 0},
        {"frame 3", 3},
        {"frame\t 12 ", 12},
        {"frame +4", 4},
        {"frame 2.0", 2},
        {"frame 1e2", 100},
        {"frame 9007199254740992", 9007199254740992u},
        {"wait 0", 0},
        {"wait 1", 60},
        {"wait 0.5", 30},
        // Decimal seconds whose product with 60 is whole in decimal but not
        // in binary.
        {"wait 0.1", 6},
        {"wait 0.35", 21},
        {"wait 0.7", 42},
        {"wait 1.15", 69},
        {"wait 0.001", 1},
        {"wait 1e-12", 1},
        {"wait 0.0167", 2},
    };
    for (const FramesCase& c : cases) {
        const ScriptInstruction instruction = ParseOk(c.text);
        EXPECT_EQ(instruction.kind, ScriptInstructionKind::Frames) << c.text;
        EXPECT_EQ(instruction.frameCount, c.frames) << c.text;
    }
}

TEST(ScriptReader, ReadsTheArgumentsOfEachInputInstruction) {
    const ScriptInstruction idle = ParseOk("idle");
    EXPECT_EQ(idle.kind, ScriptInstructionKind::Idle);
    // Without an argument idle gets a limit of 60 seconds.
    EXPECT_EQ(idle.seconds, 60);
    EXPECT_EQ(ParseOk("idle 2.5").seconds, 2.5);

    const ScriptInstruction size = ParseOk("size 800 600");
    EXPECT_EQ(size.kind, ScriptInstructionKind::Size);
    EXPECT_EQ(size.width, 800);
    EXPECT_EQ(size.height, 600);

    // The coordinates 10.5 and -2, like the -1.25 of scroll below, are exact in binary, so
    // comparing floats with == is sound. Leaving out the buttons means that none is held, the same
    // as writing none.
    const ScriptInstruction up = ParseOk("mouse 10.5 -2");
    EXPECT_EQ(up.kind, ScriptInstructionKind::Mouse);
    EXPECT_EQ(up.position, Vec2(10.5f, -2));
    EXPECT_FALSE(up.left || up.right || up.middle);
    const ScriptInstruction none = ParseOk("mouse 1 2 none");
    EXPECT_FALSE(none.left || none.right || none.middle);
    // The button list is a set: the order of the names makes no difference, and a button that is
    // not named is up.
    const ScriptInstruction held = ParseOk("mouse 1 2 middle,left");
    EXPECT_TRUE(held.left);
    EXPECT_FALSE(held.right);
    EXPECT_TRUE(held.middle);
    EXPECT_TRUE(ParseOk("mouse 1 2 right").right);

    EXPECT_EQ(ParseOk("scroll -1.25").scroll, -1.25f);
    // Key names are matched to KeyCode by their exact spelling; "a" and "Enter" are refused in
    // MalformedLinesSayWhy.
    EXPECT_EQ(ParseOk("key Keypad7").key, KeyCode::Keypad7);
    EXPECT_EQ(ParseOk("key RightArrow").key, KeyCode::RightArrow);

    const ScriptInstruction tap = ParseOk("tap 640 360");
    EXPECT_EQ(tap.kind, ScriptInstructionKind::Tap);
    EXPECT_EQ(tap.position, Vec2(640, 360));

    EXPECT_EQ(ParseOk("camera").kind, ScriptInstructionKind::Camera);
    EXPECT_EQ(ParseOk("stats").kind, ScriptInstructionKind::Stats);
    const ScriptInstruction png = ParseOk("png out/view.png");
    EXPECT_EQ(png.kind, ScriptInstructionKind::Png);
    EXPECT_EQ(png.file, "out/view.png");
}

TEST(ScriptReader, TouchListsEveryFingerInOrder) {
    // A bare touch is valid and lists no finger. It is the way for a script to say that nothing
    // touches the screen any more.
    const ScriptInstruction none = ParseOk("touch");
    EXPECT_EQ(none.kind, ScriptInstructionKind::Touch);
    EXPECT_TRUE(none.touches.empty());

    // Each finger takes four words: id, phase, x and y. The result keeps the order of the line and
    // not that of the ids, and ids may be zero or negative. Both spellings, canceled and
    // cancelled, give TouchPhase::Canceled.
    const ScriptInstruction all = ParseOk(
        "touch 3 began 1 2 -1 moved 3.5 4 0 stationary 5 6 7 ended 7 8 8 canceled 9 10 9 cancelled 11 12");
    const std::vector<TouchPoint> expected = {
        {3, TouchPhase::Began, {1, 2}},       {-1, TouchPhase::Moved, {3.5f, 4}},
        {0, TouchPhase::Stationary, {5, 6}},  {7, TouchPhase::Ended, {7, 8}},
        {8, TouchPhase::Canceled, {9, 10}},   {9, TouchPhase::Canceled, {11, 12}},
    };
    EXPECT_EQ(all.touches, expected);
}

struct ErrorCase {
    std::string text;
    std::string message;
};

// Each row compares the complete message, so changing the wording in the reader means changing it
// here. Where one line could be faulted in several ways, the expected text also fixes which check
// speaks first: a wrong number of words gives the usage line before any word is read as a number.
TEST(ScriptReader, MalformedLinesSayWhy) {
    // A second space after send makes the object name empty, and one after Project makes the
    // method empty, hence the usage message. The number rows go by range: 1e39 fits a double but
    // not a float, whose limit is about 3.4e38, and 1e400 fits neither. 1e300 is a good double, so
    // frame refuses it as a count and wait as too long. 3000000000 is above the int limit of
    // 2147483647. A trailing comma after left leaves an empty button name, quoted as "".
    const std::vector<ErrorCase> cases = {
        {"jump", "line 7: unknown instruction \"jump\""},
        {"Frame", "line 7: unknown instruction \"Frame\""},
        {" # indented", "line 7: unknown instruction \"#\""},
        {"   ", "line 7: no instruction"},
        // send
        {"send", "line 7: usage: send OBJECT METHOD [PAYLOAD], each after a single space"},
        {"send Project", "line 7: usage: send OBJECT METHOD [PAYLOAD], each after a single space"},
        {"send Project ", "line 7: usage: send OBJECT METHOD [PAYLOAD], each after a single space"},
        {"send  Project ShowAxis", "line 7: usage: send OBJECT METHOD [PAYLOAD], each after a single space"},
        {"send Project  ShowAxis", "line 7: usage: send OBJECT METHOD [PAYLOAD], each after a single space"},
        {"send\tProject ShowAxis", "line 7: usage: send OBJECT METHOD [PAYLOAD], each after a single space"},
        // argument counts
        {"frame 1 2", "line 7: usage: frame [N]"},
        {"wait", "line 7: usage: wait SECONDS"},
        {"idle 1 2", "line 7: usage: idle [SECONDS]"},
        {"size 800", "line 7: usage: size W H"},
        {"mouse 1", "line 7: usage: mouse X Y [BUTTONS]"},
        {"mouse 1 2 left right", "line 7: usage: mouse X Y [BUTTONS]"},
        {"scroll", "line 7: usage: scroll DELTA"},
        {"touch 1 began 2", "line 7: usage: touch [ID PHASE X Y]..."},
        {"key", "line 7: usage: key NAME"},
        {"tap 1", "line 7: usage: tap X Y"},
        {"camera now", "line 7: usage: camera"},
        {"stats 1", "line 7: usage: stats"},
        {"png", "line 7: usage: png FILE"},
        {"png a b", "line 7: usage: png FILE"},
        // numbers
        {"mouse x 2", "line 7: not a number: \"x\""},
        {"mouse 1 2e", "line 7: not a number: \"2e\""},
        {"mouse 0x10 2", "line 7: not a number: \"0x10\""},
        {"mouse 1,5 2", "line 7: not a number: \"1,5\""},
        {"mouse ++1 2", "line 7: not a number: \"++1\""},
        {"mouse +-1 2", "line 7: not a number: \"+-1\""},
        {"mouse + 2", "line 7: not a number: \"+\""},
        {"scroll inf", "line 7: not a finite number: \"inf\""},
        {"scroll -infinity", "line 7: not a finite number: \"-infinity\""},
        {"tap nan 1", "line 7: not a finite number: \"nan\""},
        {"scroll 1e39", "line 7: number out of range: \"1e39\""},
        {"scroll 1e400", "line 7: number out of range: \"1e400\""},
        {"wait 1e-400", "line 7: number out of range: \"1e-400\""},
        // frame counts and seconds
        {"frame -1", "line 7: frame count must be a whole number from 0 to 2^53: \"-1\""},
        {"frame 1.5", "line 7: frame count must be a whole number from 0 to 2^53: \"1.5\""},
        {"frame 1e300", "line 7: frame count must be a whole number from 0 to 2^53: \"1e300\""},
        {"frame many", "line 7: not a number: \"many\""},
        {"wait -0.5", "line 7: wait needs SECONDS of 0 or more: \"-0.5\""},
        {"wait 1e300", "line 7: wait too long: \"1e300\""},
        {"idle -1", "line 7: idle needs SECONDS of 0 or more: \"-1\""},
        // sizes
        {"size 0 600", "line 7: size must be a whole number of pixels of 1 or more: \"0\""},
        {"size 800 -1", "line 7: size must be a whole number of pixels of 1 or more: \"-1\""},
        {"size 800.5 600", "line 7: size must be a whole number of pixels of 1 or more: \"800.5\""},
        {"size 3000000000 600", "line 7: size must be a whole number of pixels of 1 or more: \"3000000000\""},
        // names
        {"mouse 1 2 left,,right", "line 7: unknown mouse button \"\""},
        {"mouse 1 2 left,", "line 7: unknown mouse button \"\""},
        {"mouse 1 2 Left", "line 7: unknown mouse button \"Left\""},
        {"touch 1 pressed 1 2", "line 7: unknown touch phase \"pressed\""},
        {"touch 1 Began 1 2", "line 7: unknown touch phase \"Began\""},
        {"touch 1.5 began 1 2", "line 7: finger id must be a whole number in the range of int: \"1.5\""},
        {"touch 1e10 began 1 2", "line 7: finger id must be a whole number in the range of int: \"1e10\""},
        {"key a", "line 7: unknown key \"a\""},
        {"key Enter", "line 7: unknown key \"Enter\""},
    };
    // The text is added to the failure output because many rows expect the same usage message.
    for (const ErrorCase& c : cases) EXPECT_EQ(ParseError(c.text), c.message) << c.text;
}

TEST(ScriptReader, QuotesAtMostEightyCharactersOfTheOffendingText) {
    // A million digits parse as a number too large for a float, so the message has to quote the
    // word. The cut keeps one bad line from flooding the output, and the full length is given
    // after the quote so that the reader knows how much is left out.
    const std::string digits(1000000, '7');
    EXPECT_EQ(ParseError("scroll " + digits),
              "line 7: number out of range: \"" + digits.substr(0, 80) + "\"... (1000000 characters)");
    // 81 is the shortest length that is cut. The same limit applies to an unknown instruction as
    // to a number.
    EXPECT_EQ(ParseError(std::string(81, 'x')), "line 7: unknown instruction \"" + std::string(80, 'x') +
                                                    "\"... (81 characters)");
}

}  // namespace
}  // namespace siteview
