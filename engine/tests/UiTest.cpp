// Screen overlay: layout rectangles, hierarchy order, mesh rebuilding, text
// elements and the GUI pass, read from the frame's draw lists.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/draw/GuiRecorder.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/tests/SceneTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace siteview::testing {
namespace {

// Counts its mesh rebuilds; otherwise the base quad.
class CountingGraphic : public Cloneable<CountingGraphic, Graphic> {
public:
    // The base still fills the mesh, so the counter changes nothing about what is drawn.
    void PopulateMesh(Mesh& mesh) override {
        ++builds;
        Graphic::PopulateMesh(mesh);
    }
    int builds = 0;
};

// Draws one texture in every GUI pass, and may move an element first.
class GuiPainter : public Cloneable<GuiPainter> {
public:
    std::shared_ptr<const Texture> texture;
    // Not owned. Null means that nothing is moved; otherwise the rectangle has to live as long as
    // the painter runs.
    UiRect* moveInGui = nullptr;
    float screenHeightSeen = 0;

protected:
    // Makes three draw calls of which only the first is recorded: the second has no texture and
    // the third has NaN as its x. The move happens inside the pass, so a test can tell whether
    // layout runs before or after it.
    void OnGui(GuiRecorder& gui) override {
        screenHeightSeen = gui.ScreenHeight();
        if (moveInGui) moveInGui->SetScreenPosition({300, 200, 0});
        gui.DrawTexture(10, 20, 30, 40, texture, Color::Red());
        gui.DrawTexture(1, 2, 3, 4, nullptr);
        gui.DrawTexture(NAN, 2, 3, 4, texture);
    }
};

struct OverlayFixture : SceneFixture {
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();
    SceneObject& canvas = scene.CreateObject("Canvas");

    OverlayFixture() {
        // MainList() looks for the list of the camera marked as main, so without this the tests
        // would have nothing to read.
        camera.isMain = true;
        canvas.AddComponent<Canvas>();
    }

    // An element with a layout rectangle and a graphic of type G.
    template <class G = Image>
    G& Element(const char* name, SceneObject* parent = nullptr, Vec2 size = {100, 50}, Vec2 pivot = {0, 0}) {
        // A null parent means directly under the canvas. Callers get the graphic back and reach
        // its object with Object() and its rectangle with GetUiRect().
        SceneObject& object = scene.CreateObject(name, parent ? parent : &canvas);
        UiRect& rect = object.AddComponent<UiRect>();
        rect.SetSize(size);
        rect.SetPivot(pivot);
        return object.AddComponent<G>();
    }

    const FrameDrawList& MainList() const {
        for (const FrameDrawList& list : scene.LastFrame()) {
            if (list.fromMainCamera) return list;
        }
        // Throws instead of returning an empty list, so a missing main camera can't pass for an
        // overlay that draws nothing.
        throw std::runtime_error("no main camera list");
    }

    // The screen corners of each overlay draw's mesh (x, y), in draw order.
    std::vector<std::vector<Vec2>> Corners() const {
        std::vector<std::vector<Vec2>> corners;
        for (const OverlayDraw& draw : MainList().overlay) {
            std::vector<Vec2>& quad = corners.emplace_back();
            for (const Vec3& vertex : draw.mesh->Vertices()) {
                // Overlay meshes are flat whatever depth the element has; the layout test, for
                // one, places its image at z = 5.
                EXPECT_EQ(vertex.z, 0);
                quad.push_back({vertex.x, vertex.y});
            }
        }
        return corners;
    }
};

void ExpectNear(const std::vector<Vec2>& actual, const std::vector<Vec2>& expected, const std::string& label) {
    // Fatal, because the loop uses the size of actual to index expected as well.
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-3f) << label << " corner " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-3f) << label << " corner " << i;
    }
}

TEST(Overlay, LayoutPlacesThePivotAndAppliesScaleAndZRotation) {
    struct Case {
        const char* label;
        Vec2 pivot;
        Vec3 parentScale;
        Vec3 ownScale;
        float zRotation;
        std::vector<Vec2> corners;  // lower-left, lower-right, upper-right, upper-left of the rectangle
    };
    // A corner lands at pivot position + scale * (corner - pivot * size), turned about the pivot.
    // With the pivot at the centre of 100 x 50, x runs from 10 - 50 = -40 to 60 and y from 20 - 25
    // = -5 to 45. The parent scale of 2 moves the pivot to (20, 40) and doubles the size to 200 x
    // 100, so a pivot at the upper right gives -180 to 20 and -60 to 40. A quarter turn takes
    // (100, 0) to (0, 100), hence (10, 120).
    const std::vector<Case> cases = {
        {"pivot at the corner", {0, 0}, {1, 1, 1}, {1, 1, 1}, 0, {{10, 20}, {110, 20}, {110, 70}, {10, 70}}},
        {"pivot at the centre", {0.5f, 0.5f}, {1, 1, 1}, {1, 1, 1}, 0, {{-40, -5}, {60, -5}, {60, 45}, {-40, 45}}},
        {"own scale", {0, 0}, {1, 1, 1}, {0.5f, 2, 1}, 0, {{10, 20}, {60, 20}, {60, 120}, {10, 120}}},
        {"parent scale moves and scales", {1, 1}, {2, 2, 1}, {1, 1, 1}, 0,
         {{-180, -60}, {20, -60}, {20, 40}, {-180, 40}}},
        {"quarter turn about the pivot", {0, 0}, {1, 1, 1}, {1, 1, 1}, 90,
         {{10, 20}, {10, 120}, {-40, 120}, {-40, 20}}},
    };
    for (const Case& c : cases) {
        OverlayFixture f;
        SceneObject& group = f.scene.CreateObject("group", &f.canvas);
        group.transform.SetLocalScale(c.parentScale);
        Image& image = f.Element("image", &group, {100, 50}, c.pivot);
        image.Object().transform.SetLocalPosition({10, 20, 5});
        image.Object().transform.SetLocalScale(c.ownScale);
        image.Object().transform.SetLocalEulerAngles({0, 0, c.zRotation});
        f.Frames(1);
        const auto corners = f.Corners();
        // Stops the test before corners[0] is read from an empty list.
        ASSERT_EQ(corners.size(), 1u) << c.label;
        ExpectNear(corners[0], c.corners, c.label);
    }
}

TEST(Overlay, ScreenPositionIsInPixelsWhateverTheParentsAndTheCanvasPlacement) {
    OverlayFixture f;
    f.canvas.transform.SetPosition({500, 500, 500});  // the Canvas stands for the screen
    SceneObject& group = f.scene.CreateObject("group", &f.canvas);
    group.transform.SetLocalPosition({40, 30, 0});
    group.transform.SetLocalScale({2, 2, 2});
    group.transform.SetLocalEulerAngles({0, 0, 30});
    Image& image = f.Element("image", &group, {10, 10}, {0, 0});
    UiRect& rect = *image.GetUiRect();
    // The setter has to undo the group's offset, scale and 30 degree turn to find the local
    // position. The pivot is the lower-left corner, so the first vertex drawn must land on the
    // same pixel.
    rect.SetScreenPosition({640, 360, 0});
    EXPECT_NEAR(rect.ScreenPosition().x, 640, 1e-3f);
    EXPECT_NEAR(rect.ScreenPosition().y, 360, 1e-3f);
    f.Frames(1);
    ASSERT_EQ(f.Corners().size(), 1u);
    EXPECT_NEAR(f.Corners()[0][0].x, 640, 1e-3f);
    EXPECT_NEAR(f.Corners()[0][0].y, 360, 1e-3f);

    // A NaN component makes the call do nothing, and the earlier position stays.
    rect.SetScreenPosition({NAN, 0, 0});
    EXPECT_NEAR(rect.ScreenPosition().x, 640, 1e-3f);
}

TEST(Overlay, AnchoredRectanglesFollowTheViewAndTheirParent) {
    OverlayFixture f;
    Image& corner = f.Element("corner", nullptr, {64, 64}, {1, 1});
    // The first argument picks a point of the parent as a fraction of its size and the second adds
    // pixels. The expected (1264, 704) is the upper right of a 1280 x 720 view less 16 each way.
    corner.GetUiRect()->AnchorTo({1, 1}, {-16, -16});
    SceneObject& panel = f.Element("panel", nullptr, {200, 100}, {0, 0}).Object();
    panel.transform.SetLocalPosition({100, 100, 0});
    Image& title = f.Element("title", &panel, {20, 10}, {0.5f, 1});
    // Anchors to the panel rather than to the screen: its top centre is (100 + 200 / 2, 100 + 100)
    // = (200, 200), and the offset lowers that to 190.
    title.GetUiRect()->AnchorTo({0.5f, 1}, {0, -10});

    f.Frames(1);
    EXPECT_EQ(corner.GetUiRect()->ScreenPosition(), Vec3(1264, 704, 0));
    EXPECT_EQ(title.GetUiRect()->ScreenPosition(), Vec3(200, 190, 0));
    // Nothing is anchored anew here. The next frame's layout picks up the new size: 640 - 16 = 624
    // and 480 - 16 = 464.
    f.scene.SetScreenSize(640, 480);
    f.Frames(1);
    EXPECT_EQ(corner.GetUiRect()->ScreenPosition(), Vec3(624, 464, 0));
}

TEST(Overlay, ACopyOfAnAnchoredRectangleIsAnchoredAlikeAndOnItsOwn) {
    OverlayFixture f;
    Image& corner = f.Element("corner", nullptr, {64, 64}, {1, 1});
    corner.GetUiRect()->AnchorTo({1, 1}, {-16, -16});
    UiRect& copy = *f.scene.Instantiate(corner.Object(), &f.canvas).GetComponent<UiRect>();
    EXPECT_TRUE(copy.IsAnchored());
    EXPECT_EQ(copy.AnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(copy.AnchorOffset(), Vec2(-16, -16));

    // Anchoring the copy elsewhere must leave the original where it was, which shows that the two
    // share no anchor state.
    copy.AnchorTo({0, 0}, {16, 16});
    f.Frames(1);
    EXPECT_EQ(copy.ScreenPosition(), Vec3(16, 16, 0));
    EXPECT_EQ(corner.GetUiRect()->ScreenPosition(), Vec3(1264, 704, 0));
    EXPECT_EQ(corner.GetUiRect()->AnchorPoint(), Vec2(1, 1));
}

TEST(Overlay, DrawsInHierarchyOrderAndSkipsWhatIsNotShown) {
    OverlayFixture f;
    f.scene.CreateObject("second camera").AddComponent<Camera>().depth = 1;
    // The red value serves as the element's label, so the order of draws can be read back as a
    // list of numbers. Values above 1 reach the draw list unchanged.
    auto colored = [](Image& image, float red) -> Image& {
        image.SetColor({red, 0, 0, 1});
        return image;
    };
    Image& a = colored(f.Element("a"), 1);
    Image& a1 = colored(f.Element("a1", &a.Object()), 2);
    colored(f.Element("a1x", &a1.Object()), 3);
    Image& b = colored(f.Element("b"), 4);
    colored(f.Element("b1", &b.Object()), 5);
    b.Object().SetActive(false);
    colored(f.Element("disabled"), 6).enabled = false;
    colored(f.Element("d"), 7);
    // Labels 8 and 9 must not appear in any result: one image has no canvas above it and the other
    // belongs to a template.
    SceneObject& loose = f.scene.CreateObject("not under a canvas");
    loose.AddComponent<UiRect>();
    loose.AddComponent<Image>().SetColor({8, 0, 0, 1});
    SceneObject& pattern = f.scene.CreateTemplate("template");
    pattern.AddComponent<UiRect>();
    pattern.AddComponent<Image>().SetColor({9, 0, 0, 1});
    SceneObject& later = f.scene.CreateObject("later canvas");
    later.AddComponent<Canvas>();
    colored(f.Element("e", &later), 10);
    // A canvas below another is drawn at its place in the outer walk, after a's earlier children,
    // and not a second time by itself. That is why 11 comes between 3 and 7.
    SceneObject& nested = f.scene.CreateObject("nested canvas", &a.Object());
    nested.AddComponent<Canvas>();
    colored(f.Element("n", &nested), 11);

    auto reds = [&f] {
        std::vector<float> order;
        for (const OverlayDraw& draw : f.MainList().overlay) order.push_back(draw.color.r);
        return order;
    };
    f.Frames(1);
    // Depth first, children in the order they were added. Missing are 4 and 5, below the inactive
    // b, and 6, whose component is disabled. The later canvas follows the first one.
    EXPECT_EQ(reds(), (std::vector<float>{1, 2, 3, 11, 7, 10}));
    for (const FrameDrawList& list : f.scene.LastFrame()) {
        if (!list.fromMainCamera) {
            EXPECT_TRUE(list.overlay.empty());
        }
    }

    b.Object().SetActive(true);
    // Takes a1x along with a1, so 2 and 3 both vanish, while showing b brings back 4 and 5 at
    // their old place before 7.
    f.scene.Destroy(a1.Object());
    f.Frames(1);
    EXPECT_EQ(reds(), (std::vector<float>{1, 11, 4, 5, 7, 10}));
}

TEST(Overlay, TheCanvasWalkFollowsChildrenAddedShownHiddenAndHandedToTheirOwner) {
    OverlayFixture f;
    auto reds = [&f] {
        std::vector<float> order;
        for (const OverlayDraw& draw : f.MainList().overlay) order.push_back(draw.color.r);
        return order;
    };
    Image& a = f.Element("a");
    a.SetColor({1, 0, 0, 1});
    // The second frame changes nothing, so b is added to a walk that has already been repeated as
    // it stood.
    f.Frames(2);
    EXPECT_EQ(reds(), (std::vector<float>{1}));

    Image& b = f.Element("b");
    b.SetColor({2, 0, 0, 1});
    f.Frames(1);
    EXPECT_EQ(reds(), (std::vector<float>{1, 2}));
    // An element laid out by its owner is left out of the canvas walk although it is still active,
    // so 1 disappears and 2 stays.
    a.GetUiRect()->SetLaidOutByOwner(true);
    f.Frames(2);
    EXPECT_EQ(reds(), (std::vector<float>{2}));
    b.Object().SetActive(false);
    f.Frames(1);
    EXPECT_TRUE(reds().empty());
    // Handing a back to the canvas and destroying it before the same frame must not bring it back;
    // only b is drawn.
    a.GetUiRect()->SetLaidOutByOwner(false);
    b.Object().SetActive(true);
    f.scene.Destroy(a.Object());
    f.Frames(1);
    EXPECT_EQ(reds(), (std::vector<float>{2}));
    // Without a parent b is no longer under a canvas, so it is not drawn although it is active.
    b.Object().SetParent(nullptr);
    f.Frames(1);
    EXPECT_TRUE(reds().empty());
}

TEST(Overlay, MeshesAreRebuiltOnlyWhenTheRectangleChangesOrWhenAskedTo) {
    OverlayFixture f;
    CountingGraphic& graphic = f.Element<CountingGraphic>("graphic");
    UiRect& rect = *graphic.GetUiRect();
    // Two frames and one build: the first builds the mesh and the second reuses it.
    f.Frames(2);
    EXPECT_EQ(graphic.builds, 1);
    const uint64_t builtVersion = graphic.ScreenMesh()->Version();
    f.Frames(1);
    EXPECT_EQ(graphic.ScreenMesh()->Version(), builtVersion);  // nothing to upload again

    // Moving, turning and recolouring re-map the built mesh.
    rect.SetScreenPosition({30, 40, 0});
    graphic.Object().transform.SetLocalEulerAngles({0, 0, 45});
    graphic.SetColor(Color::Green());
    rect.SetSize({100, 50});  // unchanged
    f.Frames(1);
    EXPECT_EQ(graphic.builds, 1);
    // The pivot is the lower-left corner, so the first corner stays at the rectangle's position
    // however far the element is turned.
    EXPECT_EQ(f.Corners()[0][0], Vec2(30, 40));
    EXPECT_EQ(f.MainList().overlay[0].color, Color::Green());

    struct Step {
        const char* label;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"size", [&] { rect.SetSize({120, 50}); }},
        {"pivot", [&] { rect.SetPivot({0.5f, 0.5f}); }},
        {"explicit", [&] { graphic.SetVerticesDirty(); }},
    };
    int expected = 1;
    // Each step adds to the ones before. Two frames follow it, so a rebuild that is missing or
    // repeated in the second frame would both upset the count, which goes from 1 to 4.
    for (const Step& step : steps) {
        step.change();
        f.Frames(2);
        EXPECT_EQ(graphic.builds, ++expected) << step.label;
    }

    graphic.Object().SetActive(false);
    // Asked for while hidden, so the request has to wait. The count stays at 4 here and becomes 5
    // once the graphic is shown again.
    graphic.SetVerticesDirty();
    f.Frames(1);
    EXPECT_EQ(graphic.builds, expected);  // hidden graphics are not laid out
    EXPECT_TRUE(f.MainList().overlay.empty());

    graphic.Object().SetActive(true);
    SceneObject& copy = f.scene.Instantiate(graphic.Object(), &f.canvas);
    auto& copied = *copy.GetComponent<CountingGraphic>();
    // Cleared so that the check below counts the builds of the copy alone.
    copied.builds = 0;
    f.Frames(2);
    EXPECT_EQ(graphic.builds, expected + 1);  // the request made while hidden, served once shown
    EXPECT_EQ(copied.builds, 1);              // a copy builds its own mesh
    EXPECT_NE(copied.ScreenMesh(), graphic.ScreenMesh());
}

TEST(Overlay, ImagesDrawTheirTextureAndAGraphicWithoutRectangleDrawsNothing) {
    OverlayFixture f;
    auto picture = std::make_shared<Texture>(4, 4);
    Image& image = f.Element("image");
    image.SetTexture(picture);
    SceneObject& bare = f.scene.CreateObject("bare", &f.canvas);
    bare.AddComponent<Image>();
    f.Frames(1);
    // Only the image with a rectangle is drawn. The bare one is under the canvas as well but adds
    // no draw.
    ASSERT_EQ(f.MainList().overlay.size(), 1u);
    EXPECT_EQ(f.MainList().overlay[0].texture, picture);
    // The texture coordinates follow the order of the corners: lower left, lower right, upper
    // right, upper left.
    EXPECT_EQ(f.MainList().overlay[0].mesh->Uv(), (std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
}

TEST(Overlay, GuiPassRecordsInGuiCoordinatesBeforeTheOverlayIsLaidOut) {
    OverlayFixture f;
    f.scene.CreateObject("second camera").AddComponent<Camera>().depth = 1;
    auto picture = std::make_shared<Texture>(2, 2);
    GuiPainter& painter = f.scene.CreateObject("painter").AddComponent<GuiPainter>();
    painter.texture = picture;
    Image& image = f.Element("image");
    painter.moveInGui = image.GetUiRect();
    // Set before the frame, so the GUI pass already sees the new height of 600.
    f.scene.SetScreenSize(800, 600);
    f.Frames(1);

    EXPECT_EQ(painter.screenHeightSeen, 600);
    const FrameDrawList& list = f.MainList();
    ASSERT_EQ(list.gui.size(), 1u);  // the null texture and the NaN rectangle are dropped
    EXPECT_EQ(list.gui[0].x, 10);
    EXPECT_EQ(list.gui[0].y, 20);
    EXPECT_EQ(list.gui[0].width, 30);
    EXPECT_EQ(list.gui[0].height, 40);
    EXPECT_EQ(list.gui[0].texture, picture);
    EXPECT_EQ(list.gui[0].color, Color::Red());
    // GUI draws go to the main camera's list alone, so the second camera must have none.
    for (const FrameDrawList& other : f.scene.LastFrame()) {
        if (!other.fromMainCamera) {
            EXPECT_TRUE(other.gui.empty());
        }
    }
    EXPECT_EQ(f.Corners()[0][0], Vec2(300, 200));  // moved in this frame's GUI pass

    // From here on MainList() would throw, so the last check reads the painter instead of a draw
    // list.
    f.camera.isMain = false;
    f.Frames(1);  // no main camera: the pass runs and records nowhere
    EXPECT_EQ(painter.screenHeightSeen, 600);
}

class OverlayText : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected sizes come from a real font file. Skipping in SetUp() keeps the test body
        // from running on a machine that lacks it.
        if (!std::filesystem::exists(Font::DEFAULT_PATH)) {
            GTEST_SKIP() << "DejaVu Sans is not installed at " << Font::DEFAULT_PATH
                         << " (Debian package fonts-dejavu-core)";
        }
    }
};

TEST_F(OverlayText, TheLineIsRenderedOnceAndPlacedByTheAlignment) {
    OverlayFixture f;
    Text& text = f.Element<Text>("label", nullptr, {200, 60}, {0, 0});
    text.Object().transform.SetLocalPosition({10, 10, 0});
    text.SetFontSize(32);
    text.SetText("Hello");
    const int width = text.PreferredWidth();
    const int height = text.PreferredHeight();
    // The one fixed size in this test. It belongs to this font at size 32 and has to be measured
    // anew if either changes; the heights are taken from the font itself.
    EXPECT_EQ(width, 82);
    EXPECT_EQ(height, text.GetFont()->LineHeight(32));

    struct Case {
        TextAlignment alignment;
        Vec2 corner;
    };
    // The rectangle spans (10, 10) to (210, 70). Centred, the line starts at 10 + (200 - 82) / 2 =
    // 69, and its vertical offset is rounded to whole pixels. At the upper left its top touches
    // 70, and at the lower right its right edge touches 210.
    const std::vector<Case> cases = {
        {TextAlignment::UpperLeft, {10, 70.0f - height}},
        {TextAlignment::MiddleCenter, {10 + 59, 10 + std::round((60.0f - height) / 2)}},
        {TextAlignment::LowerRight, {210.0f - width, 10}},
    };
    for (const Case& c : cases) {
        text.SetAlignment(c.alignment);
        f.Frames(1);
        ASSERT_EQ(f.MainList().overlay.size(), 1u);
        const OverlayDraw& draw = f.MainList().overlay[0];
        ExpectNear(f.Corners()[0],
                   {c.corner, {c.corner.x + width, c.corner.y}, {c.corner.x + width, c.corner.y + height},
                    {c.corner.x, c.corner.y + height}},
                   "alignment " + std::to_string(static_cast<int>(c.alignment)));
        // The quad has the size of the rendered line rather than of the rectangle, and the texture
        // matches it, so one texel covers one pixel.
        EXPECT_EQ(draw.texture->Width(), width);
        EXPECT_EQ(draw.texture->Height(), height);
    }

    // Holding the pointer keeps the first texture alive, so a later one can't get the same address
    // and the comparison after "Hi" means something.
    const std::shared_ptr<const Texture> rendered = text.MainTexture();
    text.SetText("Hello");
    f.Frames(2);
    EXPECT_EQ(text.MainTexture(), rendered);  // unchanged text is not rendered again
    text.SetText("Hi");
    f.Frames(1);
    EXPECT_NE(text.MainTexture(), rendered);
    EXPECT_EQ(text.MainTexture()->Width(), text.GetFont()->LineWidth("Hi", 32));
    // Empty text gives no draw at all, not an empty quad.
    text.SetText("");
    f.Frames(1);
    EXPECT_TRUE(f.MainList().overlay.empty());
}

TEST(Overlay, TextWithoutALoadableFontDrawsNothingAndLogsOnce) {
    LogCapture capture;
    // Installed before the fixture is built, so that whatever the scene logs is captured from the
    // start.
    LogSinkScope scope(capture);
    OverlayFixture f;
    f.canvas.GetComponent<Canvas>()->fontPath = "/nonexistent/Missing.ttf";
    Text& text = f.Element<Text>("label");
    text.SetText("Hello");
    // Three frames need the font, yet the log must hold a single line: a failed load is not
    // reported again for each frame.
    f.Frames(3);
    EXPECT_TRUE(f.MainList().overlay.empty());
    EXPECT_EQ(text.PreferredWidth(), 0);
    EXPECT_EQ(capture.Tagged(), (std::vector<std::string>{"E:can't load font: /nonexistent/Missing.ttf"}));

    // A text with no canvas above it gets a null font, so callers of GetFont() have to allow for
    // that.
    SceneObject& outside = f.scene.CreateObject("outside");
    EXPECT_EQ(outside.AddComponent<Text>().GetFont(), nullptr);
}

// Rests after every GUI hook, as an element that draws graphics on their
// behalf does while nothing changes.
class RestingDrawer : public Cloneable<RestingDrawer> {
protected:
    void OnGui(GuiRecorder&) override { Rest(); }
};

TEST(Overlay, EveryChangeOfAGraphicsLookWakesItsDrawerAndACopyHasNone) {
    OverlayFixture f;
    RestingDrawer& drawer = f.scene.CreateObject("drawer").AddComponent<RestingDrawer>();
    Image& image = f.Element("image");
    Text& text = f.Element<Text>("text");
    // Image and text share one drawer, so a change to either has to wake it.
    image.SetDrawer(drawer);
    text.SetDrawer(drawer);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"colour", [&] { image.SetColor(Color::Red()); }},
        {"picture", [&] { image.SetTexture(std::make_shared<Texture>(2, 2)); }},
        {"mesh", [&] { image.SetVerticesDirty(); }},
        {"text", [&] { text.SetText("new"); }},
        {"rectangle size", [&] { image.GetUiRect()->SetSize({10, 10}); }},
        {"rectangle pivot", [&] { text.GetUiRect()->SetPivot({1, 1}); }},
        {"anchoring", [&] { image.GetUiRect()->AnchorTo({0.5f, 0.5f}, {0, 0}); }},
    };
    for (const auto& [name, change] : changes) {
        // The text's first layout after a change renders it anew, itself a
        // change: the drawer rests from the frame after.
        f.Frames(2);
        // Checked before each change, since a drawer that was still awake would let the check
        // after it pass without proving anything.
        ASSERT_TRUE(drawer.IsResting()) << name;
        change();
        EXPECT_FALSE(drawer.IsResting()) << name;
    }
    const Image& copy = *f.scene.Instantiate(image.Object(), &f.canvas).GetComponent<Image>();
    // The last change left the drawer awake; this frame lets it rest again, so a wake-up through
    // the copy would be noticed.
    f.Frames(1);
    EXPECT_TRUE(image.IsDrawnBy(drawer));
    EXPECT_FALSE(copy.IsDrawnBy(drawer));
    // A copy doesn't take over the drawer, so waking through it does nothing and the original's
    // drawer stays at rest.
    copy.WakeDrawer();
    EXPECT_TRUE(drawer.IsResting());
}

}  // namespace
}  // namespace siteview::testing
