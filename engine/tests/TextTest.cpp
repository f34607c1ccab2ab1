// Text: UTF-8 decoding, glyph advances and line rendering with DejaVu Sans.
//
// The expected advances are the face's advance widths (its hmtx table) scaled
// to the size and rounded to whole pixels, worked out from the font file
// independently of FreeType.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"

namespace siteview {
namespace {

// Each rejected byte becomes its own U+FFFD, so a bad three-byte sequence gives three. Decoding
// resumes at the next byte, which is why the A after a broken lead byte survives.
TEST(Utf8, DecodesAndReplacesWhatIsMalformed) {
    struct Case {
        std::string input;
        std::u32string decoded;
    };
    const std::vector<Case> cases = {
        {"A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"A\u00E9\u20AC\U0001F600"},
        {"\xC3", U"\uFFFD"},                                // truncated at the end
        {"\xC3" "A", U"\uFFFD" "A"},                        // broken by an ASCII byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong, three bytes
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // an encoded surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF\x80", U"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.input), c.decoded) << c.input;
    // U+1F600 minus 0x10000 is 0xF600. Its upper ten bits are 0x3D and its lower ten 0x200, which
    // gives the surrogate pair D83D, DE00.
    EXPECT_EQ(Utf8ToUtf16("a\xF0\x9F\x98\x80"), (std::u16string{u'a', char16_t(0xD83D), char16_t(0xDE00)}));
}

class DejaVuSans : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so machines without the font report
        // a skip and not a failure.
        if (!std::filesystem::exists(Font::DEFAULT_PATH)) {
            GTEST_SKIP() << "DejaVu Sans is not installed at " << Font::DEFAULT_PATH
                         << " (Debian package fonts-dejavu-core)";
        }
        font = std::make_unique<Font>(Font::DEFAULT_PATH);
        ASSERT_TRUE(font->IsLoaded());
    }

    // Where the ink of a one-character line lies: the lowest and highest
    // texture rows with any coverage.
    std::pair<int, int> InkRows(const std::string& text, int fontSize) const {
        const std::shared_ptr<Texture> line = font->RenderLine(text, fontSize);
        // Starting values outside the texture let min and max work from the first inked row. A
        // line without ink returns the height and -1, so lowest exceeds highest.
        int lowest = line->Height();
        int highest = -1;
        for (int y = 0; y < line->Height(); ++y) {
            for (int x = 0; x < line->Width(); ++x) {
                // A texel has four bytes with alpha last, so at width 10 the texel in row 2,
                // column 3 has its alpha at (20 + 3) * 4 + 3 = 95. Values up to 128 are ignored,
                // which leaves out faint edges.
                if (line->Pixels()[(static_cast<size_t>(y) * line->Width() + x) * 4 + 3] > 128) {
                    lowest = std::min(lowest, y);
                    highest = std::max(highest, y);
                }
            }
        }
        return {lowest, highest};
    }

    std::unique_ptr<Font> font;
};

TEST_F(DejaVuSans, AdvancesAreScaledAdvanceWidthsInWholePixels) {
    struct Case {
        std::string text;
        int fontSize;
        std::vector<int> advances;
    };
    // The letter l measures 4 at size 16 but 9 at size 32, so widths must be rounded at the
    // requested size and cannot be doubled from a smaller one.
    const std::vector<Case> cases = {
        {"Hello", 16, {12, 10, 4, 4, 10}},
        {"Hello", 32, {24, 20, 9, 9, 20}},
        {"111111", 16, {10, 10, 10, 10, 10, 10}},
        {"Wi-Fi", 32, {32, 9, 12, 18, 9}},
        {"\u00E9\u20AC", 16, {10, 10}},
    };
    for (const Case& c : cases) {
        font->RequestCharacters(Utf8ToUtf16(c.text), c.fontSize, FontStyle::Normal);
        const std::u32string characters = DecodeUtf8(c.text);
        std::vector<int> advances;
        int sum = 0;
        for (const char32_t character : characters) {
            advances.push_back(font->GlyphAdvance(character, c.fontSize));
            sum += advances.back();
        }
        EXPECT_EQ(advances, c.advances) << c.text << " at " << c.fontSize;
        // The line width is the plain sum of the advances, with no kerning: Wi-Fi at 32 is 32 + 9
        // + 12 + 18 + 9 = 80.
        EXPECT_EQ(font->LineWidth(c.text, c.fontSize), sum) << c.text;
    }
}

// Characters without a glyph, code points that are not characters, and sizes outside 1 to
// MAX_FONT_SIZE measure zero, so callers need no check beforehand.
TEST_F(DejaVuSans, MissingGlyphsAndImpossibleRequestsMeasureZero) {
    EXPECT_FALSE(font->HasGlyph(U'\u4E00'));
    EXPECT_EQ(font->GlyphAdvance(U'\u4E00', 16), 0);  // no CJK in DejaVu Sans
    EXPECT_EQ(font->GlyphAdvance(U'\uE000', 16), 0);  // private use
    EXPECT_EQ(font->GlyphAdvance(char32_t(0xD800), 16), 0);
    EXPECT_EQ(font->GlyphAdvance(char32_t(0x110000), 16), 0);
    for (const int size : {0, -3, Font::MAX_FONT_SIZE + 1}) EXPECT_EQ(font->GlyphAdvance(U'H', size), 0) << size;
    // Two H of 12 pixels each make the 24.
    EXPECT_EQ(font->LineWidth("H\xE4\xB8\x80H", 16), 24);  // the missing glyph between adds nothing
    // Nothing is asserted here; the call only has to return normally for a low surrogate with no
    // high one before it and a high one at the end.
    font->RequestCharacters(std::u16string{char16_t(0xDC00), u'a', char16_t(0xD800)}, 16);  // lone surrogates
}

// Bold changes the advance and italic does not, so the combined style must match bold exactly.
TEST_F(DejaVuSans, SynthesisedBoldIsWiderAndItalicKeepsTheAdvance) {
    EXPECT_GT(font->LineWidth("Hello", 32, FontStyle::Bold), font->LineWidth("Hello", 32));
    EXPECT_EQ(font->LineWidth("Hello", 32, FontStyle::Italic), font->LineWidth("Hello", 32));
    EXPECT_EQ(font->LineWidth("Hello", 32, FontStyle::BoldAndItalic), font->LineWidth("Hello", 32, FontStyle::Bold));
}

TEST_F(DejaVuSans, RendersALineWhiteWithCoverageInAlphaBottomRowFirst) {
    const std::shared_ptr<Texture> line = font->RenderLine("Hello", 32);
    // The sum of the advances of Hello at 32: 24 + 20 + 9 + 9 + 20.
    EXPECT_EQ(line->Width(), 82);
    EXPECT_EQ(line->Height(), font->LineHeight(32));
    // At size 16 the ascender is 1901 * 16 / 2048 = 14.85 and the descender 3.77. Each is rounded
    // up on its own, giving 15 and 4.
    EXPECT_EQ(font->LineHeight(16), 15 + 4);  // ascender 1901 and descender 483 of 2048 units, rounded out
    bool anyInk = false;
    bool allWhite = true;
    for (size_t i = 0; i < line->Pixels().size(); i += 4) {
        // Colour must be white even in texels with zero alpha; coverage shows in the alpha byte
        // alone.
        allWhite = allWhite && line->Pixels()[i] == 255 && line->Pixels()[i + 1] == 255 && line->Pixels()[i + 2] == 255;
        anyInk = anyInk || line->Pixels()[i + 3] == 255;
    }
    EXPECT_TRUE(allWhite);
    EXPECT_TRUE(anyInk);

    // A full stop sits on the baseline, an apostrophe near the top.
    const int baseline = font->Descent(32);
    const auto [dotLow, dotHigh] = InkRows(".", 32);
    EXPECT_GE(dotLow, baseline - 1);
    EXPECT_LT(dotHigh, baseline + 8);
    const auto [quoteLow, quoteHigh] = InkRows("'", 32);
    EXPECT_GT(quoteLow, baseline + 12);
    EXPECT_GE(quoteHigh, font->LineHeight(32) - 8);
}

// An empty string, a line whose sole character has no glyph, and an impossible size all give a
// real 1 by 1 texture, so callers can use the result without a null check.
TEST_F(DejaVuSans, NothingToDrawGivesOneTransparentTexel) {
    for (const std::shared_ptr<Texture>& line :
         {font->RenderLine("", 16), font->RenderLine("\xE4\xB8\x80", 16), font->RenderLine("H", 0)}) {
        EXPECT_EQ(line->Width(), 1);
        EXPECT_EQ(line->Height(), 1);
        EXPECT_EQ(line->Pixels()[3], 0);
    }
}

// A plain TEST, not the fixture, so it also runs where DejaVu Sans is not installed.
TEST(Font, AMissingFileLogsOneErrorAndMeasuresNothing) {
    LogCapture capture;
    // Installed before the font is constructed, because loading happens in the constructor and the
    // error must reach this sink.
    LogSinkScope scope(capture);
    const Font font("/nonexistent/NoSuchFont.ttf");
    EXPECT_FALSE(font.IsLoaded());
    EXPECT_EQ(font.GlyphAdvance(U'H', 16), 0);
    EXPECT_EQ(font.LineWidth("Hello", 16), 0);
    EXPECT_EQ(font.LineHeight(16), 0);
    font.RequestCharacters(std::string_view("Hello"), 16);
    EXPECT_EQ(font.RenderLine("Hello", 16)->Width(), 1);
    // Comparing the whole list shows that the measuring, requesting and rendering calls above
    // added no further messages.
    EXPECT_EQ(capture.Tagged(), (std::vector<std::string>{"E:can't load font: /nonexistent/NoSuchFont.ttf"}));
}

}  // namespace
}  // namespace siteview
