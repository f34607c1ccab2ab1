// Marker: pick radius, ring, id, text form, icon loading, drawing, the point
// behind the camera and the info window.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/ui/Text.h"
#include "markers/CircleMarker.h"
#include "markers/CodeInfoWindow.h"
#include "engine/ui/IconCache.h"
#include "markers/tests/MarkerFixture.h"

namespace siteview {
namespace {

using testing::MarkerFixture;

// One size and the pick radius expected from it; the radius is a float that holds a whole number.
struct SizeCase {
    int width;
    int height;
    float radius;
};

TEST(Marker, ThePickRadiusOfAnIconIsHalfItsDiagonalInWholePixels) {
    MarkerFixture f;
    f.markers->AddMarker("m", "", true);
    Marker& marker = f.Get("m");
    EXPECT_EQ(marker.ValidClickRangeRadius(), 7) << "10 x 10 when created";
    // The diagonal is halved and the fraction dropped: 3 x 3 gives 2.12 and so 2, and 1 x 0 gives
    // 0.5 and so 0. Negative sides act like positive ones because they are squared.
    const SizeCase cases[] = {{30, 40, 25}, {3, 3, 2}, {0, 0, 0}, {-30, -40, 25}, {1, 0, 0}};
    for (const SizeCase& c : cases) {
        marker.SetWidth(c.width);
        marker.SetHeight(c.height);
        EXPECT_EQ(marker.ValidClickRangeRadius(), c.radius) << c.width << " x " << c.height;
    }
    // Squares that do not fit 32 bits neither overflow nor reach the int limit.
    for (const int side : {INT_MAX, INT_MIN}) {
        // Two squares of INT_MIN add up to 2^63, which is one more than a signed 64-bit integer
        // can hold, so the sum needs floating point or an unsigned type.
        marker.SetWidth(side);
        marker.SetHeight(side);
        // The expected value is about 1518500250. Floats of that size are 128 apart, so the
        // tolerance of 512 allows for four such steps and also covers INT_MAX being one smaller
        // than 2^31.
        EXPECT_NEAR(marker.ValidClickRangeRadius(), std::sqrt(2.0) * 2147483648.0 / 2, 512) << side;
    }
    marker.SetWidth(30);
    marker.SetHeight(40);
    // Applied to an icon, the scale would turn 25 into 37.5 or 37.
    marker.SetValidClickRadiusScale(1.5f);
    EXPECT_EQ(marker.ValidClickRangeRadius(), 25) << "the scale is for rings only";
}

TEST(Marker, ARingSetsThePickRadiusFromItsRadiusOnceTheSizeChanges) {
    MarkerFixture f;
    f.markers->AddMarker("m", "", true);
    Marker& marker = f.Get("m");
    // The icon radius is set to 25 first, so that the check after SetColorMarker can tell a radius
    // that was kept from one that was worked out again.
    marker.SetWidth(30);
    marker.SetHeight(40);
    marker.SetColorMarker(Color::White(), Color::Blue(), 0.5f);
    ASSERT_TRUE(marker.mColorMarker);
    EXPECT_EQ(marker.ValidClickRangeRadius(), 25) << "kept until the next size or scale";
    EXPECT_EQ(marker.mColorMarker->Radius(), 0) << "the template's size";

    // The ring's radius becomes 20 and the scale makes it 20 * 1.5 = 30. The icon rule would give
    // 22 for 40 x 20, so 30 shows that the ring now decides.
    marker.SetWidth(40);
    marker.SetHeight(20);
    marker.SetValidClickRadiusScale(1.5f);
    EXPECT_EQ(marker.mColorMarker->Radius(), 20);
    EXPECT_EQ(marker.ValidClickRangeRadius(), 30);

    marker.SetWidth(INT_MAX);
    marker.SetHeight(INT_MAX);
    // The ring's radius is far above 2 by now, and times 3e38 it passes the largest float, about
    // 3.4e38. Without the clamp the pick radius would be infinite.
    marker.SetValidClickRadiusScale(3e38f);
    EXPECT_EQ(marker.ValidClickRangeRadius(), FLT_MAX) << "an overflow saturates";
}

TEST(Marker, SetColorMarkerMakesOneRingUnderTheCanvasAndRecoloursIt) {
    MarkerFixture f;
    f.markers->AddMarker("m", "", true);
    Marker& marker = f.Get("m");
    // The position is set before the ring exists; a new ring has to take over the marker's current
    // position.
    marker.SetRealPos({1, 2, 10});
    marker.SetColorMarker(Color::White(), Color::Blue(), 0.25f);
    // Kept as a plain pointer to prove that the second SetColorMarker call changes this ring and
    // does not make another.
    CircleMarker* ring = marker.mColorMarker.Get();
    ASSERT_NE(ring, nullptr);
    // The ring hangs under the canvas and not under the marker, so it does not inherit the
    // marker's transform: the marker has to pass on its position and remove the ring itself.
    EXPECT_EQ(ring->Object().Parent(), f.canvas);
    EXPECT_EQ(ring->RealPos(), Vec3(1, 2, 10));
    marker.SetColorMarker(Color::Red(), Color::Green(), 0.75f);
    EXPECT_EQ(marker.mColorMarker.Get(), ring);
    EXPECT_EQ(ring->innerColor, Color::Red());
    EXPECT_EQ(ring->outerColor, Color::Green());
    EXPECT_EQ(ring->innerRatio, 0.75f);

    marker.SetRealPos({3, 4, 5});
    EXPECT_EQ(ring->RealPos(), Vec3(3, 4, 5));
    // After the next frame the plain pointer must not be used any more, so the check goes through
    // mColorMarker, which reads as empty once the ring is gone.
    marker.RemoveAll();
    f.Frames();
    EXPECT_FALSE(marker.mColorMarker);
}

TEST(Marker, TheIdIsSetOnce) {
    MarkerFixture f;
    f.markers->AddMarker("m1", "", true);
    // Drops the line logged by AddMarker, so that the refusal is the one entry left.
    f.TakeLog();
    Marker& marker = f.Get("m1");
    // A second id is refused with a log line and the first one stays.
    marker.SetID("other");
    EXPECT_EQ(marker.ID(), "m1");
    EXPECT_EQ(f.TakeLog(), std::vector<std::string>{"I:can't reset id of Marker"});
}

TEST(Marker, TheTextFormJoinsIdPositionPathAndShown) {
    MarkerFixture f;
    f.markers->AddMarker("m1", "/sdcard/a.png", true);
    f.Get("m1").SetRealPos({1, 2.5f, 3});
    // Fields are joined by '^' and coordinates by '#', with no trailing zeros: 2.5 stays 2.5 and 3
    // is written without a fraction.
    EXPECT_EQ(f.Get("m1").ToJavaString(), "m1^1#2.5#3^/sdcard/a.png^True");
    f.markers->AddMarkerByColor("m2", Color::White(), Color::Blue(), 0.33f);
    // A marker without a path keeps its empty field, so the shown flag remains the fourth part.
    EXPECT_EQ(f.Get("m2").ToJavaString(), "m2^0#0#0^^True");
    f.markers->ShowMarker("m2", false);
    EXPECT_EQ(f.Get("m2").ToJavaString(), "m2^0#0#0^^False");
    // A path of nullopt is written in the same way as an empty one.
    f.Get("m1").SetPath(std::nullopt);
    EXPECT_EQ(f.Get("m1").ToJavaString(), "m1^1#2.5#3^^True");
}

TEST(Marker, TheIconIsLoadedOnTheNextFrameAndOnlyAgainAfterThePathChanged) {
    MarkerFixture f;
    const std::string first = f.Icon("first.png", 4, 3);
    f.markers->AddMarker("m", first, false);
    Marker& marker = f.Get("m");
    // AddMarker itself does not read the file; the texture appears with the first frame.
    EXPECT_FALSE(marker.texture);
    f.Frames();
    ASSERT_TRUE(marker.texture);
    // The marker still has its own size of 10 x 10, which does not affect the size of the texture.
    EXPECT_EQ(marker.texture->Width(), 4) << "the picture's own size";
    EXPECT_EQ(marker.texture->Height(), 3);
    EXPECT_FALSE(marker.needUpdate);

    // Not read again: the file is gone and nothing complains.
    const auto loaded = marker.texture;
    std::filesystem::remove(first);
    // The path is equal to the current one, so it must not ask for a new load. If it did, the
    // missing file would put an error into the log.
    marker.SetPath(first);
    f.Frames(3);
    EXPECT_EQ(marker.texture, loaded);
    EXPECT_EQ(f.TakeLog(), std::vector<std::string>{"I:add marker:m"});

    marker.SetPath(f.Icon("second.png", 6, 6));
    // A different path sets the flag at once, while the old texture stays in place until a frame
    // does the load.
    EXPECT_TRUE(marker.needUpdate);
    f.Frames();
    EXPECT_EQ(marker.texture->Width(), 6);

    // No path: the picture stays.
    marker.SetPath(std::nullopt);
    f.Frames();
    EXPECT_EQ(marker.texture->Width(), 6);
}

TEST(Marker, AMissingIconIsOneErrorPerFrameUntilTheFileCanBeRead) {
    MarkerFixture f;
    const std::string path = (f.folder / "late.png").string();
    f.markers->AddMarker("m", path, false);
    // Removes the line logged by AddMarker, leaving the errors of the frames to be counted alone.
    f.TakeLog();
    f.Frames(3);
    const std::string error = "E:cannot open icon file:" + path;
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{error, error, error}));
    EXPECT_FALSE(f.Get("m").texture);
    // The flag stays set after a failed load, which is what makes each following frame try again.
    EXPECT_TRUE(f.Get("m").needUpdate);

    // The file appears under the path already set. The next frame picks it up without another
    // SetPath, and the frame after that has nothing left to do.
    f.Icon("late.png");
    f.Frames(2);
    EXPECT_TRUE(f.TakeLog().empty());
    EXPECT_TRUE(f.Get("m").texture);

    // A folder is not a picture file either.
    f.Get("m").SetPath(f.folder.string());
    f.Frames();
    EXPECT_EQ(f.TakeLog(), std::vector<std::string>{"E:cannot open icon file:" + f.folder.string()});
}

TEST(Marker, WithUseAssetsNothingIsLoaded) {
    MarkerFixture f;
    // The file does exist, so the missing texture is due to useAssets and not to a failed read.
    f.markers->AddMarker("m", f.Icon("a.png"), true);
    f.Frames(2);
    EXPECT_FALSE(f.Get("m").texture);
    // The request is cleared although nothing was loaded, so later frames do not come back to it.
    EXPECT_FALSE(f.Get("m").needUpdate);
    EXPECT_TRUE(f.LastList().overlay.empty());
}

TEST(Marker, TheIconIsCentredOnTheScreenPointAtItsPixelSize) {
    MarkerFixture f;
    f.markers->AddMarker("m", f.Icon("a.png"), false);
    f.markers->SetSize("m", 10, 20);
    f.markers->SetPosition("m", {2.5f, 5, 10});
    f.Frames();
    // The view's centre is (100, 100) and a unit at depth 10 covers 10 pixels: x is 100 + 2.5 * 10
    // = 125 and y is 100 + 5 * 10 = 150.
    EXPECT_EQ(f.Get("m").ScreenPos(), Vec3(125, 150, 0));
    ASSERT_EQ(f.LastList().overlay.size(), 1u);
    const Mesh& quad = *f.LastList().overlay[0].mesh;
    // Half the size on either side of the screen point: 125 - 5 and 125 + 5 across, 150 - 10 and
    // 150 + 10 up.
    EXPECT_EQ(quad.GetBounds().Min(), Vec3(120, 140, 0));
    EXPECT_EQ(quad.GetBounds().Max(), Vec3(130, 160, 0));
    EXPECT_EQ(f.LastList().overlay[0].texture, f.Get("m").texture);
    EXPECT_TRUE(f.LastList().gui.empty());

    // Twice as far: the same pixel size.
    f.markers->SetPosition("m", {5, 10, 20});
    f.Frames();
    EXPECT_EQ(f.LastList().overlay[0].mesh->GetBounds().Size(), Vec3(10, 20, 0));
}

TEST(Marker, WithoutACanvasTheIconIsAGuiTexture) {
    // The second argument leaves out the canvas, so there is no overlay to draw into and the icon
    // goes to the GUI list.
    MarkerFixture f(true, false);
    f.markers->AddMarker("m", f.Icon("a.png"), false);
    f.markers->SetSize("m", 10, 20);
    f.markers->SetPosition("m", {2.5f, 5, 10});
    f.Frames();
    ASSERT_EQ(f.LastList().gui.size(), 1u);
    const GuiTextureDraw& draw = f.LastList().gui[0];
    EXPECT_EQ(draw.x, 120);
    // Screen y 150 counts from the bottom of a view 200 high, which is 50 from the top. Going up
    // by half the icon's height of 20 gives 40 as its top edge.
    EXPECT_EQ(draw.y, 200 - 150 - 10) << "GUI coordinates hang from the top";
    EXPECT_EQ(draw.width, 10);
    EXPECT_EQ(draw.height, 20);
}

TEST(Marker, BehindTheCameraAMarkerIsNeitherDrawnNorPickedAndKeepsItsScreenPos) {
    MarkerFixture f;
    f.markers->AddMarker("m", f.Icon("a.png"), false);
    f.markers->SetPosition("m", {2.5f, 5, 10});
    f.Frames();
    ASSERT_TRUE(f.Get("m").IsPickable());

    // Where it would appear mirrored, had it been projected.
    f.markers->SetPosition("m", {2.5f, 5, -10});
    f.Frames();
    // The old value stays, so ScreenPos alone does not tell whether a marker is in view;
    // IsPickable has to be asked as well.
    EXPECT_EQ(f.Get("m").ScreenPos(), Vec3(125, 150, 0));
    EXPECT_FALSE(f.Get("m").IsPickable());
    EXPECT_TRUE(f.LastList().overlay.empty());
    EXPECT_FALSE(f.markers->ConsumeClick({125, 150, 0}));
    // Dividing by the negative depth would flip both offsets: 100 - 25 = 75 and 100 - 50 = 50. A
    // tap there must find nothing, and neither must one at the old point.
    EXPECT_FALSE(f.markers->ConsumeClick({75, 50, 0}));

    // Half a turn puts z = -10 in front of the camera. The marker itself is not touched, so its
    // state has to follow the camera and not just calls to SetPosition.
    f.camera->GetTransform().SetEulerAngles({0, 180, 0});
    f.Frames();
    EXPECT_TRUE(f.Get("m").IsPickable());
    EXPECT_EQ(f.LastList().overlay.size(), 1u);
}

TEST(Marker, MarkersShowingTheSamePictureShareOneTextureAndOneDraw) {
    MarkerFixture f;
    const std::string same = f.Icon("same.png");
    // Twenty markers name the same file and one more names another, so two textures and two draws
    // are expected instead of 21.
    for (int i = 0; i < 20; ++i) {
        const std::string id = "m" + std::to_string(i);
        f.markers->AddMarker(id, same, false);
        f.markers->SetPosition(id, {static_cast<float>(i) - 10, 0, 30});
    }
    f.markers->AddMarker("other", f.Icon("other.png", 5, 5), false);
    f.markers->SetPosition("other", {0, 5, 30});
    f.Frames();
    EXPECT_EQ(f.Get("m0").texture, f.Get("m19").texture);
    EXPECT_NE(f.Get("m0").texture, f.Get("other").texture);
    EXPECT_EQ(f.markers->Icons()->Size(), 2u);
    EXPECT_EQ(f.LastList().overlay.size(), 2u) << "one draw per picture";
}

TEST(Marker, AnIconGivenLaterIsDrawnInTheOrderTheMarkersWereMade) {
    MarkerFixture f;
    // This marker begins with a ring and no picture, so in the first frame the icon of "second" is
    // the only one.
    f.markers->AddMarkerByColor("first", Color::White(), Color::Blue(), 0.4f);
    f.markers->SetPosition("first", {-2, 0, 10});
    f.markers->AddMarker("second", f.Icon("second.png"), false);
    f.markers->SetPosition("second", {2, 0, 10});
    f.Frames();
    // The picture arrives after the other one is already being drawn. Adding it at the end of the
    // draw order would put it on top of the later marker.
    f.markers->SetPath("first", f.Icon("first.png", 5, 5), false);
    f.Frames(2);

    std::vector<const Texture*> icons;
    for (const OverlayDraw& draw : f.LastList().overlay) {
        // Draws without a texture are left out, so that the comparison is about the order of the
        // icons alone.
        if (draw.texture) icons.push_back(draw.texture.get());
    }
    const std::vector<const Texture*> inOrderMade{f.Get("first").texture.get(), f.Get("second").texture.get()};
    EXPECT_EQ(icons, inOrderMade) << "the first marker's icon, shown after the second's, is still drawn first";
}

TEST(Marker, TheInfoWindowIsMadeOnceAndTakesItsTextEvenWhenHidden) {
    MarkerFixture f;
    f.markers->AddMarker("m", "", true);
    Marker& marker = f.Get("m");
    // There is no window yet to take the offset, so the value is lost. The position set on the
    // next line belongs to the marker, and the window takes it over when it is made.
    marker.SetInfoWindowOffset(99);
    marker.SetRealPos({0, 0, 50});
    EXPECT_FALSE(marker.IsShowInfoWindow());

    marker.ShowInfoWindow("hidden text", "", false);
    CodeInfoWindow* window = marker.codeInfoWindow.Get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Object().Parent(), f.canvas);
    EXPECT_FALSE(marker.IsShowInfoWindow());
    // With an empty second text the content shows the first one; when both are given, as further
    // down, it shows the second.
    EXPECT_EQ(window->content->GetText(), "hidden text");
    EXPECT_EQ(window->WorldPos(), Vec3(0, 0, 50));
    EXPECT_EQ(window->BaseOffset(), 40) << "the offset set before the window existed is gone";

    marker.ShowInfoWindow("title", "sub", true);
    EXPECT_EQ(marker.codeInfoWindow.Get(), window);
    EXPECT_TRUE(marker.IsShowInfoWindow());
    EXPECT_EQ(window->content->GetText(), "sub");
    marker.SetInfoWindowOffset(12);
    marker.SetInfoWindowBaseDistance(7);
    EXPECT_EQ(window->BaseOffset(), 12);
    EXPECT_EQ(window->BaseDistance(), 7);
    marker.SetRealPos({0, 1, 50});
    EXPECT_EQ(window->WorldPos(), Vec3(0, 1, 50));

    // The marker's reference is empty at once. No frame runs after this, so the destroyed window
    // has not been freed and the plain pointer can still be asked.
    marker.RemoveInfoWindow();
    EXPECT_FALSE(marker.codeInfoWindow);
    EXPECT_TRUE(window->Object().IsDestroyed());
}

}  // namespace
}  // namespace siteview
