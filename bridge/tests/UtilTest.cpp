// Tests of the payload codec: the number grammar (accepted values, the two
// hard failures and their messages), the list, vector, colour and boolean
// readers with their exact refusal lines, and the host text of floats.
#include "bridge/Config.h"
#include "bridge/PayloadError.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Help::Util;
using siteview::Color;
using siteview::LogCapture;
using siteview::LogSinkScope;
using siteview::PayloadError;
using siteview::Vec3;

// The largest finite float is about 3.40282347e38. It marks the edge between text that rounds down
// to it and text that does not fit.
constexpr float FLOAT_MAX = std::numeric_limits<float>::max();
// The smallest positive float is about 1.4e-45. Text above half of it rounds up to it, so "1e-45"
// gives this value while "1e-50" gives zero.
constexpr float FLOAT_MIN_SUBNORMAL = std::numeric_limits<float>::denorm_min();
constexpr float FLOAT_INFINITY = std::numeric_limits<float>::infinity();
constexpr float FLOAT_NAN = std::numeric_limits<float>::quiet_NaN();

const std::string USAGE = "usage: SetThing x#y#z";

// The message of the PayloadError that read() throws, or "" when it throws none.
template <typename Read>
std::string PayloadFailure(Read read) {
    // Only PayloadError is turned into text; another exception type passes through and fails the
    // test that called this.
    try {
        read();
    } catch (const PayloadError& error) {
        return error.what();
    }
    // An empty result cannot be mistaken for a failure, because both PayloadError factories put
    // fixed text before the component.
    return "";
}

// ---- Split and the host class names ----

TEST(UtilSplit, CutsAtEverySeparatorAndKeepsEmptyFields) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a^^b", {"a", "", "b"}},
        {"a^", {"a", ""}},
        {"", {""}},
        {"^", {"", ""}},
        {" a ^b", {" a ", "b"}},
        {"a#b^c", {"a#b", "c"}},
    };
    for (const auto& [text, fields] : cases) EXPECT_EQ(Util::Split(text, '^'), fields) << text;
}

TEST(Config, HostClassNamesJoinThePackagePathAndAClassPath) {
    const std::string package(Help::Config::PackagePath);
    EXPECT_EQ(package + std::string(Help::Config::AndrodGridPluginPath), "com.corvellan.scenebridge.GridPlugin");
    EXPECT_EQ(package + std::string(Help::Config::AndroidMarkerPluginPath), "com.corvellan.scenebridge.MarkerPlugin");
    EXPECT_EQ(package + std::string(Help::Config::AndroidGltfPluginPath), "com.corvellan.scenebridge.GltfPlugin");
    EXPECT_EQ(package + std::string(Help::Config::AndroidCameraPluginPath), "com.corvellan.scenebridge.CameraPlugin");
    // Splitting uses the char constant and joining uses the string constant, so each pair must
    // agree. The one-character view over the char also fails if the string form grows longer.
    EXPECT_EQ(Help::Config::ParamSeparator, std::string_view(&Help::Config::ParamSeparatorSplit, 1));
    EXPECT_EQ(Help::Config::ParamInnerSeparator, std::string_view(&Help::Config::ParamInnerSeparatorSplit, 1));
}

// ---- The integer grammar ----

TEST(UtilParseInt, AcceptsSignedDecimalsWithinInt32) {
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"0", 0},
        {"-0", 0},
        {"+7", 7},
        {"-7", -7},
        {" \t\n\v\f\r42 \t\n\v\f\r", 42},
        {"000000000000000000000000000012", 12},
        {"2147483647", 2147483647},
        {"+2147483647", 2147483647},
        {"-2147483647", -2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const auto& [text, value] : cases) {
        // The value is checked inside the callable, so a throw is reported against its own text
        // and the loop goes on to the next case.
        EXPECT_EQ(PayloadFailure([&text = text, value = value] { EXPECT_EQ(Util::ParseInt(text), value) << text; }), "")
            << text;
    }
}

TEST(UtilParseInt, RefusesTextOutsideTheGrammarOrTheRange) {
    // The grammar is judged over the whole text before the range, so "99999999999999999999x" is
    // not a number although its digits would overflow. 4294967296 is 2^32, which would wrap to 0
    // if it were merely cut to 32 bits. The bytes C2 A0 are a UTF-8 no-break space, which is not
    // accepted as white space; the literal is split there because a following 1 would otherwise be
    // taken into the hex escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "not a number:"},
        {" ", "not a number: "},
        {"+", "not a number:+"},
        {"-", "not a number:-"},
        {"4.0", "not a number:4.0"},
        {"1e3", "not a number:1e3"},
        {"1,000", "not a number:1,000"},
        {"0x10", "not a number:0x10"},
        {"1 2", "not a number:1 2"},
        {"- 5", "not a number:- 5"},
        {"++1", "not a number:++1"},
        {"\xC2\xA0" "1", "not a number:\xC2\xA0" "1"},
        {"99999999999999999999x", "not a number:99999999999999999999x"},
        {"2147483648", "does not fit the type:2147483648"},
        {"+2147483648", "does not fit the type:+2147483648"},
        {"-2147483649", "does not fit the type:-2147483649"},
        {" 4294967296 ", "does not fit the type: 4294967296 "},
        {std::string(400, '9'), "does not fit the type:" + std::string(400, '9')},
    };
    for (const auto& [text, message] : cases) EXPECT_EQ(PayloadFailure([&text = text] { Util::ParseInt(text); }), message) << text;
}

TEST(UtilParseInt64, ReadsTheSameGrammarOverTheInt64Range) {
    // The first value is far beyond int32. The next two are the exact ends of the range, and the
    // negative end has no positive counterpart in int64.
    const std::vector<std::pair<std::string, int64_t>> accepted = {
        {" +1700000000000 ", 1700000000000},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-0", 0},
    };
    for (const auto& [text, value] : accepted) {
        EXPECT_EQ(PayloadFailure([&text = text, value = value] { EXPECT_EQ(Util::ParseInt64(text), value) << text; }), "")
            << text;
    }
    // 18446744073709551616 is 2^64, which would wrap to 0 in an unsigned 64-bit accumulator, so
    // overflow has to be noticed while the digits are read.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"9223372036854775808", "does not fit the type:9223372036854775808"},
        {"-9223372036854775809", "does not fit the type:-9223372036854775809"},
        {"18446744073709551616", "does not fit the type:18446744073709551616"},
        {std::string(400, '9'), "does not fit the type:" + std::string(400, '9')},
        {"12.5", "not a number:12.5"},
        {"", "not a number:"},
    };
    for (const auto& [text, message] : refused) {
        EXPECT_EQ(PayloadFailure([&text = text] { Util::ParseInt64(text); }), message) << text;
    }
}

// ---- The real grammar ----

struct RealCase {
    std::string text;
    double value;
};

// Expects the exact value and, for zeros, the sign.
void ExpectSameReal(double actual, double expected, const std::string& text) {
    EXPECT_EQ(actual, expected) << text;
    // 0.0 and -0.0 compare equal, so the line above would accept a zero of the wrong sign.
    EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << text;
}

TEST(UtilParseFloat, AcceptsTheRealGrammarAndRoundsToNearest) {
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218, and the tie goes to
    // the even one. "1,0e1" drops the separator and reads as 10e1, which is 100. The last two
    // cases are 1e-500 times 1e500 and the reverse: each part is out of range by itself, but the
    // value is exactly 1, so digits and exponent must be combined before the range is judged.
    // Expected values such as 0.1f are floats widened to double, which is exact.
    const std::vector<RealCase> cases = {
        {"1", 1},
        {"1.", 1},
        {".5", 0.5},
        {"-2.5", -2.5},
        {"+3e2", 300},
        {"1E-2", 0.01f},
        {"1e+2", 100},
        {"0.1", 0.1f},
        {"16777217", 16777216},
        {" \t\n\v\f\r1.5\r\f\v\n\t ", 1.5},
        {"1,000.5", 1000.5},
        {"-1,000,000", -1e6},
        {"1,0e1", 100},
        {"3.4028235e38", FLOAT_MAX},
        {"1e-40", 1e-40f},
        {"1e-45", FLOAT_MIN_SUBNORMAL},
        {"1e-50", 0.0},
        {"-1e-50", -0.0},
        {"-0", -0.0},
        {"1e-999999999999999999", 0.0},
        {"0e999999999999999999", 0.0},
        {"0." + std::string(499, '0') + "1e500", 1},
        {"1" + std::string(500, '0') + "e-500", 1},
    };
    for (const RealCase& c : cases) {
        EXPECT_EQ(PayloadFailure([&] { ExpectSameReal(Util::ParseFloat(c.text), c.value, c.text); }), "") << c.text;
    }
}

TEST(UtilParseFloat, RefusesTextOutsideTheGrammarOrTheRange) {
    // The comma cases show that a separator needs an integer digit on both sides: it is refused at
    // either end, when doubled, in the fraction and in the exponent.
    const std::vector<std::string> notNumbers = {
        "", " ", ".", "+", "-.", "e5", "1e", "1e+", ",1", "1,", "1,,0", "1.0,0", "1e1,0", "1, 000", "Infinity",
        "inf", "NaN", "0x1p3", "1.5f", "1 .5", "- 1", "1..2", "1e1.5", "1e 5", "1#2",
    };
    for (const std::string& text : notNumbers) {
        EXPECT_EQ(PayloadFailure([&] { Util::ParseFloat(text); }), "not a number:" + text) << text;
    }
    // 3.4028236e38 lies more than half a step above the largest float, so it does not fit, while
    // 3.4028235e38 in the test above still rounds down to it. The spaced case shows that the
    // message keeps the outer white space.
    const std::vector<std::string> tooLarge = {"3.4028236e38", "1e39", "-1e39", " 1e999999999999999999 ",
                                               std::string(400, '9')};
    for (const std::string& text : tooLarge) {
        EXPECT_EQ(PayloadFailure([&] { Util::ParseFloat(text); }), "does not fit the type:" + text) << text;
    }
}

TEST(UtilStringToDouble, ReadsTheDoubleRange) {
    LogCapture log;
    LogSinkScope scope(log);
    // 3.4028236e38 is refused as a float but is an ordinary double. 4.9e-324 rounds to the
    // smallest subnormal double, and -1e-400 is too small for one and keeps only its sign.
    const auto values = Util::StringToDouble("0.1#1e308#3.4028236e38#4.9e-324#-1e-400", 5, USAGE);
    // The two ASSERT lines stop the test here, since going on would read a missing list or index
    // past its end.
    ASSERT_TRUE(values.has_value());
    ASSERT_EQ(values->size(), 5u);
    ExpectSameReal((*values)[0], 0.1, "0.1");
    ExpectSameReal((*values)[1], 1e308, "1e308");
    ExpectSameReal((*values)[2], 3.4028236e38, "3.4028236e38");
    ExpectSameReal((*values)[3], std::numeric_limits<double>::denorm_min(), "4.9e-324");
    ExpectSameReal((*values)[4], -0.0, "-1e-400");
    // The largest double is about 1.8e308, so 1e309 is just one power of ten too far.
    EXPECT_EQ(PayloadFailure([] { Util::StringToDouble("1e309", 1, USAGE); }), "does not fit the type:1e309");
    EXPECT_TRUE(log.Lines().empty());
}

// ---- List readers: values, refusal lines, hard failures ----

TEST(UtilStringToVector3, ReadsThreeComponentsWithWhiteSpaceAround) {
    LogCapture log;
    LogSinkScope scope(log);
    EXPECT_EQ(Util::StringToVector3("1#2#3", USAGE), Vec3(1, 2, 3));
    EXPECT_EQ(Util::StringToVector3("1 # -2.5 # 3e2", USAGE), Vec3(1, -2.5f, 300));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(UtilStringToVector3, WrongCountLogsTheMessageAtErrorThenTheText) {
    // "1#2#3#" has four components because the trailing separator adds an empty one, and "" has
    // one. "x#y" shows that a wrong count is found before its bad components are read.
    for (const std::string text : {"1#2", "1#2#3#", "", "x#y"}) {
        // A new capture for each text keeps the lines of one case out of the next comparison.
        LogCapture log;
        LogSinkScope scope(log);
        EXPECT_EQ(Util::StringToVector3(text, USAGE), std::nullopt) << text;
        EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"E:" + USAGE, "I:" + text})) << text;
    }
}

TEST(UtilStringToVector3, TheFirstBadComponentEndsTheRead) {
    LogCapture log;
    LogSinkScope scope(log);
    EXPECT_EQ(PayloadFailure([] { Util::StringToVector3("1#x#3", USAGE); }), "not a number:x");
    // All three components are unusable as floats or text, and only the first is named.
    EXPECT_EQ(PayloadFailure([] { Util::StringToVector3("y#x#1e99", USAGE); }), "not a number:y");
    EXPECT_EQ(PayloadFailure([] { Util::StringToVector3("1e99#x#3", USAGE); }), "does not fit the type:1e99");
    // The count of three is right, but the middle component is empty, so the message ends at its
    // colon.
    EXPECT_EQ(PayloadFailure([] { Util::StringToVector3("1## 3", USAGE); }), "not a number:");
    // The codec throws without logging; the error line for a hard failure is written by the
    // dispatcher that catches it.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(UtilStringToColor, ReadsFourComponentsUnscaled) {
    LogCapture log;
    LogSinkScope scope(log);
    EXPECT_EQ(Util::StringToColor("0.2#0.4#0.6#1", USAGE), Color(0.2f, 0.4f, 0.6f, 1));
    // Values of 0 to 255 come back unchanged, so a caller that expects 0 to 1 has to scale them
    // itself.
    EXPECT_EQ(Util::StringToColor("51#102#153#255", USAGE), Color(51, 102, 153, 255));
    EXPECT_EQ(Util::StringToColor("-1#2#0#0.5", USAGE), Color(-1, 2, 0, 0.5f));
    EXPECT_TRUE(log.Lines().empty());

    // The capture was still empty on the line above, so the comparison below sees this refusal
    // alone.
    EXPECT_EQ(Util::StringToColor("1#0#0", USAGE), std::nullopt);
    EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"E:" + USAGE, "I:1#0#0"}));
}

TEST(UtilStringToInt, ReadsTheCountAskedFor) {
    LogCapture log;
    LogSinkScope scope(log);
    EXPECT_EQ(Util::StringToInt("4#5", 2, USAGE), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(Util::StringToInt("-2147483648#2147483647# 0 ", 3, USAGE),
              (std::vector<int32_t>{std::numeric_limits<int32_t>::min(), 2147483647, 0}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(UtilStringToInt, WrongCountLogsTheMessageAtInformationThenTheText) {
    // "4#" counts as two components. Empty text counts as one, so even a size of 0 is refused, and
    // -1 can match no count.
    const std::vector<std::pair<std::string, int>> cases = {{"1#2#3", 2}, {"4", 2}, {"4#", 1}, {"", 0}, {"1", -1}};
    for (const auto& [text, size] : cases) {
        LogCapture log;
        LogSinkScope scope(log);
        EXPECT_EQ(Util::StringToInt(text, size, USAGE), std::nullopt) << text;
        EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"I:" + USAGE, "I:" + text})) << text;
    }
}

TEST(UtilStringToInt, BadComponentsAreHardFailuresNotRefusals) {
    LogCapture log;
    LogSinkScope scope(log);
    // Empty text with size 1 passes the count check and then fails as a number, whereas with size
    // 0 it is a refusal.
    EXPECT_EQ(PayloadFailure([] { Util::StringToInt("", 1, USAGE); }), "not a number:");
    EXPECT_EQ(PayloadFailure([] { Util::StringToInt("4.0#5", 2, USAGE); }), "not a number:4.0");
    // The 4 is read without trouble, yet the caller gets no partial list, because the second
    // component throws.
    EXPECT_EQ(PayloadFailure([] { Util::StringToInt("4#2147483648", 2, USAGE); }),
              "does not fit the type:2147483648");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(UtilStringToFloat, WrongCountLogsTheMessageAtErrorThenTheText) {
    LogCapture log;
    LogSinkScope scope(log);
    EXPECT_EQ(Util::StringToFloat("1#2", 3, USAGE), std::nullopt);
    EXPECT_EQ(Util::StringToDouble("1", 2, USAGE), std::nullopt);
    // Both refusals went to the same sink, so the four lines also fix their order: message, text,
    // message, text.
    EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"E:" + USAGE, "I:1#2", "E:" + USAGE, "I:1"}));
}

// ---- Booleans ----

TEST(UtilStringToBool, ReadsExactlyTheTwoWords) {
    LogCapture log;
    LogSinkScope scope(log);
    EXPECT_EQ(Util::StringToBool("true", USAGE), true);
    EXPECT_EQ(Util::StringToBool("false", USAGE), false);
    EXPECT_TRUE(log.Lines().empty());

    for (const std::string text : {"True", "TRUE", " true", "true ", "false\n", "", "1", "0", "yes"}) {
        // One capture serves the whole loop, so it has to be emptied before each word.
        log.Clear();
        EXPECT_EQ(Util::StringToBool(text, USAGE), std::nullopt) << text;
        EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"I:" + USAGE, "I:" + text})) << text;
    }
}

// ---- Ranges ----

TEST(UtilIn, IncludesBothEnds) {
    EXPECT_TRUE(Util::In(5, 1, 5));
    EXPECT_TRUE(Util::In(1, 1, 5));
    EXPECT_FALSE(Util::In(0, 1, 5));
    // Float arguments pick the float overload; as integers, 5.5 would be cut to 5 and counted as
    // inside.
    EXPECT_FALSE(Util::In(5.5f, 1.0f, 5.0f));
    EXPECT_TRUE(Util::In(1.0f, 1.0f, 5.0f));
    // NaN fails the first comparison, so it is rejected without a separate check.
    EXPECT_FALSE(Util::In(FLOAT_NAN, 0.0f, 1.0f));
    EXPECT_TRUE(Util::In(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 0));
}

// ---- Host text of floats ----

TEST(UtilToJavaString, WritesSevenSignificantDigitsInTheHostForm) {
    // The float just below 360 is about 359.99997, which becomes 360 at seven digits and so loses
    // its decimal point. 9999999 still fits in seven digits and stays plain, while 1e7 needs an
    // exponent. 12345678 is cut to seven digits and rounds up to 1.234568E+07, but the largest
    // float, 3.4028234...E+38, rounds down to 3.402823E+38.
    const std::vector<std::pair<Vec3, std::string>> cases = {
        {{1.5f, 0, -2}, "1.5#0#-2"},
        {{0.1f, 1e7f, 1e-6f}, "0.1#1E+07#1E-06"},
        {{std::nextafter(360.0f, 0.0f), 45, 0}, "360#45#0"},
        {{-0.0f, 0.0001f, 9999999}, "0#0.0001#9999999"},
        {{1.2345678e7f, FLOAT_MAX, 1.5e-5f}, "1.234568E+07#3.402823E+38#1.5E-05"},
        {{FLOAT_NAN, FLOAT_INFINITY, -FLOAT_INFINITY}, "NaN#Infinity#-Infinity"},
        {{1.0f / 3, 2.0f / 3, -123.456f}, "0.3333333#0.6666667#-123.456"},
        {{0.3f, 1e-5f, -1.0e-20f}, "0.3#1E-05#-1E-20"},
        // Just below a power of ten the form is chosen by the exponent of the value itself.
        {{std::nextafter(0.0001f, 0.0f), std::nextafter(1.0f, 0.0f), 99999992}, "9.999999E-05#0.9999999#9.999999E+07"},
        // Ties round away from zero (to even would give ...566 and ...566).
        {{12345665, 1234566.5f, -12345665}, "1.234567E+07#1234567#-1.234567E+07"},
        {{FLOAT_MIN_SUBNORMAL, 1e38f, 1234567}, "1.401298E-45#1E+38#1234567"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(Util::ToJavaString(v), text) << text;
}

// ---- Independence from the process locale ----

TEST(UtilLocale, ReadsAndWritesTheSameUnderAGermanLocale) {
    // A null result means that the system lacks this locale and nothing was changed, so the test
    // can be skipped without restoring anything.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    // This locale uses ',' as its decimal point, so a reader that followed it would take the text
    // as 1 and stop at the '.'.
    const float parsed = Util::ParseFloat("1,000.5");
    const std::string written = Util::ToJavaString({1.5f, -0.25f, 1e7f});
    // The locale belongs to the whole process, so it is set back before the expectations run; both
    // results are already stored, and later tests start from "C".
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(parsed, 1000.5f);
    EXPECT_EQ(written, "1.5#-0.25#1E+07");
}

}  // namespace
