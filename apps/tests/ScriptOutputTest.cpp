// ScriptOutput: every event is one line, with its fields escaped.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "apps/script/ScriptOutput.h"

namespace siteview {
namespace {

struct EscapeCase {
    std::string text;
    std::string escaped;
};

// The table entries are C++ literals, so "a\tb" is three characters and its expected form "a\\tb"
// is four: a, backslash, t, b. The nul case passes the length 8 because the constructor would
// otherwise stop at the nul and the test would see only "nul".
TEST(ScriptOutput, EscapesBackslashTabAndLineBreaks) {
    const std::vector<EscapeCase> cases = {
        {"", ""},
        {"plain text 1#2^3", "plain text 1#2^3"},
        {"a\tb", "a\\tb"},
        {"a\nb", "a\\nb"},
        {"a\rb", "a\\rb"},
        {"C:\\dir", "C:\\\\dir"},
        // An escaped text can be told apart from a text that spells the escape.
        {"\\t", "\\\\t"},
        {"\\\t\n\r\\", "\\\\\\t\\n\\r\\\\"},
        {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
    };
    for (const EscapeCase& c : cases) EXPECT_EQ(ScriptOutput::Escape(c.text), c.escaped) << c.text;
}

TEST(ScriptOutput, WritesLogLinesWithTheirLevelLetter) {
    std::ostringstream stream;
    ScriptOutput output(stream);
    output.Write(LogLevel::Info, "ShowAxis,error parameter");
    output.Write(LogLevel::Warning, "no receiver for message:A.B");
    output.Write(LogLevel::Error, "two\tfields\nand a line");
    // An empty message still gets the tab after its level letter, so a log line has three fields
    // whatever the text.
    output.Write(LogLevel::Info, "");
    EXPECT_EQ(stream.str(),
              "log\tI\tShowAxis,error parameter\n"
              "log\tW\tno receiver for message:A.B\n"
              "log\tE\ttwo\\tfields\\nand a line\n"
              "log\tI\t\n");
}

TEST(ScriptOutput, WritesHostCallsWithOneFieldPerArgument) {
    std::ostringstream stream;
    ScriptOutput output(stream);
    // Without arguments the line ends right after the method. The empty text two calls below
    // leaves a trailing tab, which is how a reader tells one empty argument from none.
    output.HostCalled({"com.corvellan.scenebridge.GltfPlugin", "ReturnOnGltfLoadEnd", NoArguments{}});
    output.HostCalled({"a.B", "Text", TextArgument{"x\ty"}});
    output.HostCalled({"a.B", "Text", TextArgument{""}});
    // The lowest 64-bit value is built by subtraction because 9223372036854775808 does not fit a
    // signed 64-bit literal, and the minus sign is applied only afterwards.
    output.HostCalled({"a.B", "Both", NumberAndTextArguments{-9223372036854775807 - 1, "id\\1"}});
    output.HostCalled({"a.B", "Both", NumberAndTextArguments{42, ""}});
    EXPECT_EQ(stream.str(),
              "call\tcom.corvellan.scenebridge.GltfPlugin\tReturnOnGltfLoadEnd\n"
              "call\ta.B\tText\tx\\ty\n"
              "call\ta.B\tText\t\n"
              "call\ta.B\tBoth\t-9223372036854775808\tid\\\\1\n"
              "call\ta.B\tBoth\t42\t\n");
}

}  // namespace
}  // namespace siteview
