// CodeInfoWindow: the two layouts, sizes from the measured text, scaling with
// the camera distance, placement above the anchor and the anchor behind the
// camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/text/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "markers/CodeInfoWindow.h"
#include "markers/InfoWindowTemplate.h"
#include "markers/tests/MarkerFixture.h"

namespace siteview {
namespace {

using testing::MarkerFixture;

// Makes an info window from a template titled "Title" on the canvas and reads back its size,
// position and scale. Tests of text and layout call SetContent and check the result at once. Those
// of placement call SetWorldPos and run the frames first, since position and scale are checked as
// the frame leaves them.
struct WindowFixture : MarkerFixture {
    CodeInfoWindow& templateWindow = MakeInfoWindowTemplate(scene, "Title");
    // Depends on templateWindow being declared first, as members are initialised in the order of
    // declaration.
    CodeInfoWindow& window = *scene.Instantiate(templateWindow.Object(), canvas).GetComponent<CodeInfoWindow>();

    Vec2 WindowSize() const { return window.Object().GetComponent<UiRect>()->Size(); }
    Vec2 ContentSize() const { return window.content->Object().GetComponent<UiRect>()->Size(); }
    Vec3 WindowPosition() const { return window.Object().transform.LocalPosition(); }
    float WindowScale() const { return window.Object().transform.LocalScale().x; }
};

// Two input texts and what the window has to make of them: the line shown, the layout type, the
// window height and whether the title is active.
struct LayoutCase {
    const char* content;
    const char* subContent;
    const char* shown;
    int type;
    float height;
    bool titleShown;
};

TEST(CodeInfoWindow, ASubContentIsShownAloneOtherwiseTheContentUnderTheTitle) {
    // A sub content of nothing but white space counts as absent, including the wide space U+3000.
    // One with other characters is shown untrimmed, as " x " is.
    const LayoutCase cases[] = {
        {"111111", "", "111111", CodeInfoWindow::TYPE_WITH_TITLE, 75, true},
        {"main", "sub", "sub", CodeInfoWindow::TYPE_NO_TITLE, 50, false},
        {"main", " x ", " x ", CodeInfoWindow::TYPE_NO_TITLE, 50, false},
        {"main", "   ", "main", CodeInfoWindow::TYPE_WITH_TITLE, 75, true},
        {"main", "\t\n\u3000", "main", CodeInfoWindow::TYPE_WITH_TITLE, 75, true},
        {"", "", "", CodeInfoWindow::TYPE_WITH_TITLE, 75, true},
    };
    for (const LayoutCase& c : cases) {
        // A new window for each case keeps the layout of one from leaking into the next.
        WindowFixture f;
        f.window.SetContent(c.content, c.subContent);
        SCOPED_TRACE(std::string(c.content) + "|" + c.subContent);
        EXPECT_EQ(f.window.content->GetText(), c.shown);
        EXPECT_EQ(f.window.type, c.type);
        EXPECT_EQ(f.WindowSize().y, c.height);
        EXPECT_EQ(f.window.codeDesc->Object().ActiveSelf(), c.titleShown);
        // The title keeps its text even in the layout that hides it.
        EXPECT_EQ(f.window.codeDesc->GetText(), "Title");
    }
}

TEST(CodeInfoWindow, TheWidthFollowsTheMeasuredTextAboveTheMinimum) {
    WindowFixture f;
    f.window.content->SetFontSize(16);
    ASSERT_EQ(f.window.content->GetFont()->GlyphAdvance(U'0', 16), 10) << "the sizes below assume DejaVu Sans";

    // Twenty digits of 10 pixels make 200, and the content adds 10. The window would add 20 more,
    // but 230 is below the minimum of 260.
    f.window.SetContent(std::string(20, '0'), "");
    EXPECT_EQ(f.WindowSize(), Vec2(260, 75));
    EXPECT_EQ(f.ContentSize(), Vec2(210, 34));

    // Thirty digits pass the minimum: 300 + 10 = 310 for the content and 310 + 20 = 330 for the
    // window.
    f.window.SetContent(std::string(30, '0'), "");
    EXPECT_EQ(f.WindowSize(), Vec2(330, 75));
    EXPECT_EQ(f.ContentSize(), Vec2(310, 34));

    f.window.SetContent("", "");
    EXPECT_EQ(f.WindowSize(), Vec2(260, 75));
    EXPECT_EQ(f.ContentSize(), Vec2(10, 34));
}

TEST(CodeInfoWindow, TextIsMeasuredOneUtf16UnitAtATime) {
    WindowFixture f;
    Text& line = *f.window.content.Get();
    line.SetFontSize(16);
    line.SetText("A");
    const int a = CodeInfoWindow::CalculateLengthOfText(line);
    EXPECT_GT(a, 0);
    // The face has a glyph for U+1F600, but its two surrogate halves have none.
    ASSERT_TRUE(line.GetFont()->HasGlyph(U'\U0001F600'));
    line.SetText("A\U0001F600");
    // Neither surrogate half adds to the length, while the preferred width checked next does grow,
    // as it takes the character whole.
    EXPECT_EQ(CodeInfoWindow::CalculateLengthOfText(line), a);
    EXPECT_GT(line.PreferredWidth(), a);

    line.SetText("AA");
    EXPECT_EQ(CodeInfoWindow::CalculateLengthOfText(line), 2 * a);

    // Outside any Canvas there is no font: 0, and the minimum width.
    Text& lonely = f.scene.CreateObject("Lonely").AddComponent<Text>();
    lonely.SetText("AAAA");
    EXPECT_EQ(CodeInfoWindow::CalculateLengthOfText(lonely), 0);
}

struct ScaleCase {
    float distance;
    bool largerThan1;
    float scale;
};

TEST(CodeInfoWindow, TheScaleFollowsTheDistanceWithinItsLimits) {
    // The scale is 100 divided by the distance, not below 0.5 and not above 1 unless larger scales
    // are enabled: 150 gives about 0.67, 1000 gives 0.1 and is raised to 0.5, and 50 gives 2 only
    // when enabled. Distance 0 gives 1 either way instead of a division by zero.
    const ScaleCase cases[] = {
        {100, false, 1},         {50, false, 1},      {150, false, 100.0f / 150},
        {200, false, 0.5f},      {1000, false, 0.5f}, {50, true, 2},
        {0, false, 1},           {0, true, 1},        {1e-30f, true, 1e32f},
        {INFINITY, false, 0.5f},
    };
    for (const ScaleCase& c : cases) {
        WindowFixture f;
        f.window.enableLargerThan1f = c.largerThan1;
        SCOPED_TRACE(std::to_string(c.distance) + (c.largerThan1 ? " larger" : ""));
        EXPECT_FLOAT_EQ(f.window.DistanceScale(c.distance), c.scale);
    }
}

TEST(CodeInfoWindow, StandsTheScaledOffsetAboveTheAnchor) {
    WindowFixture f;
    f.window.SetContent("a", "");
    f.window.SetWorldPos({0, 0, 150});
    f.Frames();
    EXPECT_FLOAT_EQ(f.WindowScale(), 100.0f / 150);
    EXPECT_FLOAT_EQ(f.WindowPosition().x, 100);
    // The offset of 40 shrinks with the scale: 40 * 100 / 150 is about 26.7 above the anchor at
    // 100.
    EXPECT_NEAR(f.WindowPosition().y, 100 + 40 * 100.0f / 150, 1e-4);

    f.window.enableLargerThan1f = true;
    f.window.SetWorldPos({0, 0, 50});
    f.Frames();
    EXPECT_FLOAT_EQ(f.WindowScale(), 2);
    // At scale 2 the offset doubles to 80, hence 180.
    EXPECT_FLOAT_EQ(f.WindowPosition().y, 180);

    // The camera on the anchor: a finite scale, and nothing drawn.
    f.window.SetWorldPos({0, 0, 0});
    f.Frames();
    EXPECT_FLOAT_EQ(f.WindowScale(), 1);

    // Without automatic scaling the window keeps the scale set by hand, and the offset stays at
    // the plain 40 rather than 40 * 3.
    f.window.enableAutoScale = false;
    f.window.Object().transform.SetLocalScale({3, 3, 3});
    f.window.SetWorldPos({0, 0, 400});
    f.Frames();
    EXPECT_FLOAT_EQ(f.WindowScale(), 3);
    EXPECT_FLOAT_EQ(f.WindowPosition().y, 140);
}

TEST(CodeInfoWindow, AnAnchorBehindTheCameraIsNotDrawnUntilItIsInFrontAgain) {
    WindowFixture f;
    f.window.SetContent("a", "");
    f.window.SetWorldPos({1, 0, 10});
    f.Frames();
    const Vec3 inFront = f.WindowPosition();
    EXPECT_EQ(f.LastList().overlay.size(), 2u) << "the panel and the text lines";

    f.window.SetWorldPos({1, 0, -10});
    f.Frames();
    EXPECT_FALSE(f.window.IsAnchorInFront());
    // The window stays where it last stood in front and is only left undrawn.
    EXPECT_EQ(f.WindowPosition(), inFront);
    EXPECT_TRUE(f.LastList().overlay.empty());

    f.window.SetWorldPos({-1, 0, 10});
    f.Frames();
    EXPECT_TRUE(f.window.IsAnchorInFront());
    // One unit to the left at distance 10 is 10 pixels, so 100 - 10 = 90.
    EXPECT_FLOAT_EQ(f.WindowPosition().x, 90);
    EXPECT_EQ(f.LastList().overlay.size(), 2u);
}

TEST(CodeInfoWindow, SetWorldPosIgnoresTinyMovesAndPointsThatAreNotFinite) {
    WindowFixture f;
    f.window.SetWorldPos({1, 2, 3});
    // A move of about a millionth is dropped and the stored point stays exactly as it was, while
    // the thousandth at the end is taken over.
    f.window.SetWorldPos({1, 2, 3.000001f});
    EXPECT_EQ(f.window.WorldPos(), Vec3(1, 2, 3));
    // One NaN coordinate is enough to refuse the whole point; the valid 2 and 3 are not taken over
    // separately.
    f.window.SetWorldPos({NAN, 2, 3});
    EXPECT_EQ(f.window.WorldPos(), Vec3(1, 2, 3));
    f.window.SetWorldPos({1, 2, 3.001f});
    EXPECT_EQ(f.window.WorldPos(), Vec3(1, 2, 3.001f));
}

TEST(CodeInfoWindow, ShowSetsTheActiveState) {
    WindowFixture f;
    f.window.Show(false);
    EXPECT_FALSE(f.window.Object().ActiveSelf());
    f.window.Show(true);
    EXPECT_TRUE(f.window.Object().ActiveSelf());
}

}  // namespace
}  // namespace siteview
