// Utf16ToUtf8: what a JVM's UTF-16 strings become on the engine's side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"
#include "host/Utf16.h"

namespace siteview {
namespace {

// Checks the UTF-16 to UTF-8 conversion against tables of expected pairs. Well-formed text must
// convert exactly in both directions; text with unpaired surrogates is checked one way only, since
// the replacement character does not tell which surrogate it stood for.
struct Utf16Case {
    std::u16string utf16;
    std::string utf8;
};

TEST(Utf16ToUtf8, EncodesEachCharacterAtTheBoundariesOfItsLength) {
    const std::vector<Utf16Case> cases = {
        {u"", ""},
        {u"abc", "abc"},
        {std::u16string(1, u'\0') + u"x", std::string(1, '\0') + "x"},
        {u"\u007F\u0080", "\x7F\xC2\x80"},
        {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},
        {u"\uFFFF", "\xEF\xBF\xBF"},
        {u"楼宇", "\xE6\xA5\xBC\xE5\xAE\x87"},
        {u"\U00010000", "\xF0\x90\x80\x80"},
        {u"\U0001F3E2", "\xF0\x9F\x8F\xA2"},
        {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
    };
    for (const Utf16Case& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    }
}

TEST(Utf16ToUtf8, ReplacesEachUnpairedSurrogate) {
    const std::string replacement = "\xEF\xBF\xBD";
    // D83C is a high surrogate and DFE2 a low one, together U+1F3E2. In the wrong order neither
    // pairs, so two replacements come out; in the last row the first D83C is replaced and the
    // second must still pair.
    const std::vector<Utf16Case> cases = {
        {std::u16string{0xD83C}, replacement},
        {std::u16string{0xDFE2}, replacement},
        {std::u16string{0xD83C, u'a'}, replacement + "a"},
        {std::u16string{0xDFE2, 0xD83C}, replacement + replacement},
        {std::u16string{0xD83C, 0xD83C, 0xDFE2}, replacement + "\xF0\x9F\x8F\xA2"},
    };
    for (const Utf16Case& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
}

}  // namespace
}  // namespace siteview
