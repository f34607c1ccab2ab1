// The markers' overlay kept from frame to frame: after any run of changes the
// overlay shows what a scene built in the final state shows, a camera move
// rewrites positions without rebuilding, and pieces follow their element to
// another Canvas or out of the picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/RingOutline.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/OverlayBatch.h"
#include "engine/ui/OverlayRingLayer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "markers/CircleMarker.h"
#include "markers/CodeInfoWindow.h"
#include "markers/InfoWindowTemplate.h"
#include "markers/tests/MarkerFixture.h"

namespace siteview {
namespace {

using testing::MarkerFixture;

// What a frame's overlay shows: per draw, its corners' positions and colours
// (glyph cells of two scenes' atlases may differ, so uv is left out).
struct Shown {
    // Corners and draws are compared in the order they are drawn, so two overlays with the same
    // pieces in another order count as different.
    std::vector<Vec3> vertices;
    std::vector<Color> colors;
    // Only the number of triangles is kept, not their indices.
    size_t triangles = 0;
    bool operator==(const Shown&) const = default;
};

// Instanced rings are shown as the one merged mesh their triangles make.
std::vector<Shown> OverlayOf(const MarkerFixture& f) {
    // One entry per draw of the frame's first draw list, in draw order. A batch that merged its
    // pieces differently would therefore fail the comparison even if the picture looked the same.
    std::vector<Shown> shown;
    for (const OverlayDraw& draw : f.LastList().overlay) {
        if (!draw.rings) {
            shown.push_back({draw.mesh->Vertices(), draw.mesh->Colors(), draw.mesh->TriangleCount()});
            continue;
        }
        // The reference stays good because nothing is appended to the list until this draw's rings
        // are all in.
        Shown& rings = shown.emplace_back();
        for (const RingRun& run : draw.rings->runs) {
            // A run covers the records from first up to, but not including, first + count, and
            // they share one outline. at() throws if a run reaches past the records, so a bad run
            // fails the test instead of reading beyond the end.
            for (size_t i = run.first; i < run.first + run.count; ++i) {
                // A new mesh for each ring holds nothing of the ring before it, so each ring's
                // corners and triangles are added once.
                Mesh ring;
                ExpandRing(*run.outline, draw.rings->rings.at(i), ring);
                rings.vertices.insert(rings.vertices.end(), ring.Vertices().begin(), ring.Vertices().end());
                rings.colors.insert(rings.colors.end(), ring.Colors().begin(), ring.Colors().end());
                rings.triangles += ring.TriangleCount();
            }
        }
    }
    return shown;
}

// Where the markers and their windows stand, as a host or a pick reads them.
struct Standing {
    std::string id;
    Vec3 screenPos;
    bool pickable = false;
    Vec3 windowPosition{};
    Vec3 windowScale{};
    bool windowInFront = false;
    bool operator==(const Standing&) const = default;
};

// Walks the three ids of AddSite in a fixed order and leaves out a marker that is removed or
// hidden. A marker shown in one scene only thus makes the lists differ in length, while the stale
// values of one hidden in both do no harm.
std::vector<Standing> StandingOf(MarkerFixture& f) {
    std::vector<Standing> standing;
    for (const char* id : {"icon", "ring", "bare"}) {
        // A hidden marker keeps whatever it last had: only shown ones compare.
        const Marker* marker = f.markers->GetMarker(id);
        if (!marker || !marker->Object().ActiveSelf()) continue;
        // Behind the camera a marker keeps its last screen position.
        Standing entry{id, marker->IsPickable() ? marker->ScreenPos() : Vec3(), marker->IsPickable()};
        // The bare icon has no window, so its window fields keep their defaults in both scenes and
        // compare equal.
        const CodeInfoWindow* window = marker->codeInfoWindow.Get();
        if (window && window->Object().ActiveSelf()) {
            // A window whose anchor is behind the camera stays where it was.
            entry.windowInFront = window->IsAnchorInFront();
            if (entry.windowInFront) entry.windowPosition = window->GetTransform().LocalPosition();
            // The scale is compared even with the anchor behind the camera; only the position is
            // left out in that case.
            entry.windowScale = window->GetTransform().LocalScale();
        }
        standing.push_back(entry);
    }
    return standing;
}

// Three markers: an icon with a window, a ring with a window, a bare icon.
void AddSite(MarkerFixture& f, const std::string& icon) {
    // With the camera at the origin a point is at 100 + 100x/z, 100 + 100y/z on the screen: the
    // icon at (85, 100), the ring at (115, 90), the bare icon at (100, 116). The windows differ in
    // their second text, empty for one and "sub" for the other.
    f.markers->AddMarker("icon", icon, false);
    f.markers->SetPosition("icon", {-3, 0, 20});
    f.markers->ShowInfoWindow("icon", "Code 1", "", true);
    f.markers->AddMarkerByColor("ring", Color::White(), Color::Blue(), 0.5f);
    f.markers->SetSize("ring", 12, 12);
    f.markers->SetPosition("ring", {3, -2, 20});
    f.markers->ShowInfoWindow("ring", "Code 2", "sub", true);
    f.markers->AddMarker("bare", icon, false);
    f.markers->SetPosition("bare", {0, 4, 25});
}

// Each case drives one site through its steps with a frame after each, so the overlay is carried
// along. A second site gets the final change before its first frame and so has nothing to carry.
// Both must then show the same draws and the same marker and window standing.
TEST(IncrementalOverlay, AfterAnyChangeTheOverlayIsThatOfASceneBuiltInTheFinalState) {
    using Change = std::function<void(MarkerFixture&)>;
    // The steps and the final change need to agree only in where they end: hiding and showing
    // again, for instance, has a final change that does nothing.
    struct Case {
        const char* name;
        // Applied to the running site, one frame after each step.
        std::vector<Change> steps;
        // Brings a freshly built site to the same final state.
        Change final;
    };
    // Seen from here the icon, 24 units ahead, goes from (85, 100) to about (83.3, 97.9).
    const Change moveCamera = [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({1, 0.5f, -4}); };
    // More letters than "Code 1", so the line needs more glyph corners than it had.
    const Change newText = [](MarkerFixture& f) { f.markers->ShowInfoWindow("icon", "Code 12345", "", true); };
    // The combined changes hold references to the simpler ones, which is fine only because those
    // are locals of this test and live until all the cases have run.
    const Change both = [&](MarkerFixture& f) {
        moveCamera(f);
        newText(f);
    };
    // Changes depth as well as direction: the icon goes to about (93.3, 106.7), and its window's
    // distance from the camera changes too.
    const Change moveMarker = [](MarkerFixture& f) { f.markers->SetPosition("icon", {-1, 1, 15}); };
    const Change resize = [](MarkerFixture& f) { f.markers->SetSize("bare", 30, 8); };
    const Change recolourRing = [](MarkerFixture& f) {
        f.markers->SetMarkerColor("ring", Color::Red(), Color::Green(), 0.3f);
    };
    // Goes to the Image itself rather than through the registry, so the overlay has to learn of
    // the change from the graphic.
    const Change recolourPanel = [](MarkerFixture& f) {
        f.Get("icon").codeInfoWindow->Object().GetComponent<Image>()->SetColor(Color::Red());
    };
    // Each call makes a texture of its own. Shown holds no texture, so the two scenes can still
    // compare equal; what is checked is that the panel's corners and colours survive the change.
    const Change repicturePanel = [](MarkerFixture& f) {
        f.Get("ring").codeInfoWindow->Object().GetComponent<Image>()->SetTexture(std::make_shared<Texture>(2, 2));
    };
    const Change offsetWindow = [](MarkerFixture& f) { f.markers->SetMarkerInfoWindowOffset("icon", 70); };
    const Change distanceWindow = [](MarkerFixture& f) {
        f.markers->SetMarkerCodeInfoWindowBaseDistance("ring", 10);
    };
    const Change resizeText = [](MarkerFixture& f) { f.Get("icon").codeInfoWindow->content->SetFontSize(20); };
    // Glyph cells of a few hundred pixels: the line spans several atlas pages.
    const Change pagedText = [](MarkerFixture& f) {
        // Sixteen different letters, so no two of them can share a glyph cell.
        f.markers->ShowInfoWindow("ring", "ABCDEFGHIJKLMNOP", "", true);
        f.Get("ring").codeInfoWindow->content->SetFontSize(300);
    };
    const Change pagedTextAndCamera = [&](MarkerFixture& f) {
        pagedText(f);
        moveCamera(f);
    };
    const Change moveRing = [](MarkerFixture& f) { f.markers->SetPosition("ring", {2, 1, 18}); };
    const Change resizeRing = [](MarkerFixture& f) { f.markers->SetSize("ring", 20, 14); };
    // Written straight to the field, with no call that tells the registry. The case that uses it
    // moves the camera in the same step.
    const Change resliceRing = [](MarkerFixture& f) { f.Get("ring").mColorMarker->sliceCount = 6; };
    const Change hideRing = [](MarkerFixture& f) { f.markers->ShowMarker("ring", false); };
    // As a step this gives a still frame; as a final change it leaves the fresh site as AddSite
    // built it.
    const Change nothing = [](MarkerFixture&) {};
    const Change removeRing = [](MarkerFixture& f) { f.markers->RemoveMarker("ring"); };
    // The markers stand at depths 20 and 25, so from 40, looking down +z, all three are behind the
    // camera.
    const Change cameraBehind = [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({0, 0, 40}); };
    const Change cameraFurtherBehind = [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({1, 0, 45}); };
    // Two units from the icon's anchor (scale 50, held at 1), then far
    // enough for less than the smallest scale.
    const Change cameraNear = [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({-3, 0, 18}); };
    // The icon is now 620 units ahead. The near case implies a base distance of 100 (scale 50 at 2
    // units), which gives about 0.16 here before the lower limit is applied.
    const Change cameraFar = [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({0, 0, -600}); };
    // The flag is a plain field and writing it tells the window nothing, so a window at rest is
    // woken by hand to take it into account.
    const Change allowLarger = [](MarkerFixture& f) {
        CodeInfoWindow& window = *f.Get("icon").codeInfoWindow.Get();
        window.enableLargerThan1f = true;
        window.Wake();
    };
    const Change allowLargerNear = [&](MarkerFixture& f) {
        allowLarger(f);
        cameraNear(f);
    };
    const Change removeRingAndMove = [&](MarkerFixture& f) {
        removeRing(f);
        moveCamera(f);
    };
    // A third camera position, different from moveCamera's, so that positions kept from the
    // earlier move cannot pass for the new ones.
    const Change moveCameraAgain = [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({-1, 0.5f, -2}); };
    // The window changes canvas in the same frame as the camera moves, so its pieces have to leave
    // one batch and enter the other while positions are being rewritten.
    const Change reparentWindowAway = [](MarkerFixture& f) {
        SceneObject& other = f.scene.CreateObject("Other");
        other.AddComponent<Canvas>();
        f.Get("icon").codeInfoWindow->Object().SetParent(&other, false);
        f.camera->GetTransform().SetPosition({1, 0.5f, -4});
    };
    // The second canvas stays in the running scene but is absent from the fresh one. The overlays
    // can match only if a canvas left without pieces adds no draw.
    const Change reparentWindowBack = [&](MarkerFixture& f) {
        f.Get("icon").codeInfoWindow->Object().SetParent(f.canvas, false);
        moveCameraAgain(f);
    };
    const Change hideIconWhileMoving = [&](MarkerFixture& f) {
        f.markers->ShowMarker("icon", false);
        moveCamera(f);
    };
    const Change hideBare = [](MarkerFixture& f) { f.markers->ShowMarker("bare", false); };
    // The centre of the view goes from (100, 100) to (75, 60) though neither camera nor marker
    // moved, so elements at rest must notice a new screen size as well.
    const Change resizeScreen = [](MarkerFixture& f) { f.scene.SetScreenSize(150, 120); };
    // Cases whose first step is "nothing" give the site one more still frame, so the change meets
    // elements that have come to rest. The others make their change right after the two opening
    // frames.
    const std::vector<Case> cases = {
        {"text changed, camera still", {newText}, newText},
        {"camera moved, then still", {moveCamera, nothing}, moveCamera},
        {"camera moved and text changed in one frame", {both}, both},
        {"marker moved", {moveMarker}, moveMarker},
        {"camera moved with a line across glyph pages", {pagedText, moveCamera}, pagedTextAndCamera},
        {"icon resized", {resize}, resize},
        {"ring recoloured", {recolourRing}, recolourRing},
        {"ring moved", {moveRing}, moveRing},
        {"ring moved, camera still", {nothing, moveRing}, moveRing},
        {"ring recoloured, camera still", {nothing, recolourRing}, recolourRing},
        {"ring resized, camera still", {nothing, resizeRing}, resizeRing},
        {"ring given other slices while the camera moves", {[&](MarkerFixture& f) {
             resliceRing(f);
             moveCamera(f);
         }},
         [&](MarkerFixture& f) {
             resliceRing(f);
             moveCamera(f);
         }},
        {"ring hidden, camera still", {nothing, hideRing}, hideRing},
        {"ring hidden while the camera moves, then shown",
         {[&](MarkerFixture& f) {
              // The ring is out of the picture while the camera moves and so may miss the move.
              // Shown again with the camera still, it has to appear where the new camera puts it,
              // not where it was last drawn.
              hideRing(f);
              moveCamera(f);
          },
          [](MarkerFixture& f) { f.markers->ShowMarker("ring", true); }},
         moveCamera},
        {"window background recoloured", {recolourPanel}, recolourPanel},
        {"window hidden, then shown",
         {[](MarkerFixture& f) { f.markers->ShowInfoWindow("ring", "Code 2", "sub", false); },
          [](MarkerFixture& f) { f.markers->ShowInfoWindow("ring", "Code 2", "sub", true); }},
         nothing},
        {"marker hidden while the camera moves, then shown",
         {[&](MarkerFixture& f) {
              // The same for an icon, which is drawn from a mesh rather than from a ring record.
              f.markers->ShowMarker("bare", false);
              moveCamera(f);
          },
          [](MarkerFixture& f) { f.markers->ShowMarker("bare", true); }},
         moveCamera},
        // Pieces of elements that rest stay drawn, and go with their element.
        {"several still frames", {nothing, nothing, nothing}, nothing},
        {"marker hidden, camera still", {nothing, hideBare}, hideBare},
        {"ring marker removed, camera still", {nothing, removeRing}, removeRing},
        {"screen resized, camera still", {nothing, resizeScreen}, resizeScreen},
        {"window text changed, camera still", {nothing, newText}, newText},
        {"window background recoloured, camera still", {nothing, recolourPanel}, recolourPanel},
        {"window background given a picture, camera still", {nothing, repicturePanel}, repicturePanel},
        {"window offset changed, camera still", {nothing, offsetWindow}, offsetWindow},
        {"window base distance changed, camera still", {nothing, distanceWindow}, distanceWindow},
        {"window font size changed, camera still", {nothing, resizeText}, resizeText},
        {"window anchor behind the camera, then in front",
         {[](MarkerFixture& f) { f.camera->GetTransform().SetPosition({0, 0, 40}); }, nothing,
          [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({0, 0, 0}); }},
         nothing},
        {"canvas hidden, then shown",
         {[](MarkerFixture& f) { f.canvas->SetActive(false); }, [](MarkerFixture& f) { f.canvas->SetActive(true); }},
         nothing},
        // What the batch and the pick table keep for resting elements while
        // the camera moves.
        {"camera moved, then a window's text changed", {moveCamera, newText}, both},
        {"camera moved on while the anchors are behind it, then back",
         {cameraBehind, cameraFurtherBehind, moveCamera},
         moveCamera},
        {"window text changed while its anchor is behind the camera",
         {cameraBehind, newText, [](MarkerFixture& f) { f.camera->GetTransform().SetPosition({0, 0, 0}); }},
         newText},
        {"camera moved behind the anchors", {moveCamera, cameraBehind}, cameraBehind},
        {"camera moved near, then far: the scale at its limits", {cameraNear, cameraFar}, cameraFar},
        {"camera moved far, then near", {cameraFar, cameraNear}, cameraNear},
        {"scale above 1 allowed, then the camera moved near", {allowLarger, cameraNear}, allowLargerNear},
        {"window moved to another canvas while moving, then back",
         {reparentWindowAway, reparentWindowBack},
         moveCameraAgain},
        {"ring marker removed while the camera moves", {moveCamera, removeRingAndMove}, removeRingAndMove},
        {"icon marker hidden while the camera moves, then shown",
         {moveCamera, hideIconWhileMoving,
          [&](MarkerFixture& f) {
              // Shown again in the very frame of a further move: the icon must be at about (90.9,
              // 97.7), its place from (-1, 0.5, -2), with no trace of the places it had before.
              f.markers->ShowMarker("icon", true);
              moveCameraAgain(f);
          }},
         moveCameraAgain},
        {"text changed and the marker removed in one frame",
         {[&](MarkerFixture& f) {
             // The text is changed and its owner removed before a frame can draw it, so the
             // pending new glyphs must go with the marker instead of turning up in the overlay.
             f.markers->ShowInfoWindow("ring", "Code 99", "", true);
             removeRing(f);
         }},
         removeRing},
    };
    for (const Case& c : cases) {
        // Both scenes are made anew for each case, so no case depends on the ones before it and
        // their order is free.
        MarkerFixture running;
        AddSite(running, running.Icon("a.png"));
        // The first frame brings in the icon's picture and builds the overlay; the second already
        // finds something to keep.
        running.Frames(2);
        for (const auto& step : c.steps) {
            step(running);
            // One frame after each step, not one at the end: otherwise the steps would collapse
            // into a single change and the states between them would not be drawn.
            running.Frames();
        }
        MarkerFixture fresh;
        AddSite(fresh, fresh.Icon("a.png"));
        // Applied before the first frame, so this overlay is built from the final state alone and
        // can serve as the reference.
        c.final(fresh);
        fresh.Frames();
        EXPECT_EQ(OverlayOf(running), OverlayOf(fresh)) << c.name;
        EXPECT_EQ(StandingOf(running), StandingOf(fresh)) << c.name;
    }
}

// Two counters tell the kinds of work apart. A still frame raises neither, a camera move raises
// the build count only, and a changed text raises the rebuild count.
TEST(IncrementalOverlay, ACameraMoveRewritesPositionsWithoutRebuildingAndAStillFrameTouchesNothing) {
    MarkerFixture f;
    AddSite(f, f.Icon("a.png"));
    f.Frames(2);
    const OverlayBatch& batch = *f.canvas->GetComponent<OverlayBatch>();
    // Read after the opening frames, so that the first building of the overlay is not counted; the
    // checks below look at differences only.
    const uint64_t rebuilds = batch.RebuildCount();
    const uint64_t builds = batch.BuildCount();
    f.Frames(2);
    EXPECT_EQ(batch.BuildCount(), builds);
    // Checked before the camera moves, while both windows have had still frames to come to rest.
    EXPECT_TRUE(f.Get("icon").codeInfoWindow->IsResting());
    EXPECT_TRUE(f.Get("ring").codeInfoWindow->IsResting());

    // Half a unit to the right shifts the icon from 85 to 82.5 across: new positions, the same
    // pieces.
    f.camera->GetTransform().SetPosition({0.5f, 0, 0});
    f.Frames();
    EXPECT_EQ(batch.RebuildCount(), rebuilds);
    EXPECT_EQ(batch.BuildCount(), builds + 1);

    // As many characters as "Code 1", so the rebuild is due to the different glyph and not to a
    // different number of corners.
    f.markers->ShowInfoWindow("icon", "Code 7", "", true);
    f.Frames();
    EXPECT_EQ(batch.RebuildCount(), rebuilds + 1) << "a new text changes the glyphs";
}

// Follows the shared ring records themselves: a camera move must change their contents and version
// but keep the object, while removing a ring rebuilds the list.
TEST(IncrementalOverlay, ACameraMoveRewritesRingRecordsInPlaceAndStillRingsRest) {
    MarkerFixture f;
    AddSite(f, f.Icon("a.png"));
    f.markers->AddMarkerByColor("second", Color::White(), Color::Red(), 0.5f);
    f.markers->SetPosition("second", {-2, 2, 20});
    f.Frames(3);
    const OverlayRingLayer& rings = f.canvas->GetComponent<OverlayBatch>()->Rings();
    // The rings are the first draw of the overlay. Holding the pointer lets the test check later
    // that the same object is still drawn, and read the new contents through it.
    const std::shared_ptr<const RingInstances> drawn = f.LastList().overlay.at(0).rings;
    ASSERT_NE(drawn, nullptr);
    const uint64_t rebuilds = rings.RebuildCount();
    const uint64_t version = drawn->version;
    EXPECT_TRUE(f.Get("ring").mColorMarker->IsResting());
    f.Frames();
    EXPECT_EQ(drawn->version, version) << "a still frame touches nothing";

    f.camera->GetTransform().SetPosition({0.5f, 0, 0});
    f.Frames();
    EXPECT_EQ(rings.RebuildCount(), rebuilds);
    // The same pointer as before the move: the records were rewritten in place, not replaced by a
    // new set.
    EXPECT_EQ(f.LastList().overlay.at(0).rings, drawn);
    // One step for the whole frame, although two rings moved.
    EXPECT_EQ(drawn->version, version + 1);
    EXPECT_EQ(drawn->rings.size(), 2u);

    f.markers->RemoveMarker("ring");
    f.Frames();
    EXPECT_EQ(rings.RebuildCount(), rebuilds + 1);
    EXPECT_EQ(drawn->rings.size(), 1u);
    // Red is the outer colour of "second"; the removed ring had blue. The record that is left
    // therefore belongs to the right marker.
    EXPECT_EQ(drawn->rings[0].outerColor, Color::Red());
}

// Moves a ring to a second canvas and back, and checks at each stop that one layer draws it and
// the other has let it go.
TEST(IncrementalOverlay, ARingMovedToAnotherCanvasIsDrawnThereOnly) {
    MarkerFixture f;
    f.markers->AddMarkerByColor("m", Color::White(), Color::Blue(), 0.5f);
    f.markers->SetPosition("m", {0, 0, 10});
    SceneObject& other = f.scene.CreateObject("Other");
    other.AddComponent<Canvas>();
    f.Frames(2);
    const OverlayRingLayer& first = f.canvas->GetComponent<OverlayBatch>()->Rings();
    EXPECT_EQ(first.DrawnCount(), 1u);

    SceneObject& ring = f.Get("m").mColorMarker->Object();
    // Only the ring's own object changes parent; the marker stays with the registry.
    ring.SetParent(&other, false);
    f.Frames();
    // Asked for after the frame, since the test gives the new canvas nothing but a Canvas; the
    // batch has to be there by the time something is drawn on it.
    OverlayBatch* second = other.GetComponent<OverlayBatch>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first.DrawnCount(), 0u);
    EXPECT_EQ(second->Rings().DrawnCount(), 1u);
    // One draw in all: the ring is not drawn twice, and the canvas it left adds no empty draw.
    ASSERT_EQ(f.LastList().overlay.size(), 1u);

    ring.SetParent(f.canvas, false);
    f.Frames();
    EXPECT_EQ(first.DrawnCount(), 1u);
    EXPECT_EQ(second->Rings().DrawnCount(), 0u);
    EXPECT_EQ(f.LastList().overlay.size(), 1u);
}

TEST(IncrementalOverlay, MarkersFollowTheirRegistrysObject) {
    MarkerFixture f;
    f.markers->AddMarker("m", f.Icon("a.png"), false);
    f.markers->SetPosition("m", {0, 0, 10});
    f.Frames(3);  // still frames: the marker rests
    EXPECT_EQ(f.Get("m").ScreenPos(), Vec3(100, 100, 0));
    // Nothing is called on the marker itself. Its position counts from the registry's object, so
    // (0, 0, 10) becomes (1, 0, 10) in the world, ten pixels further right.
    f.markers->Object().transform.SetPosition({1, 0, 0});
    f.Frames();
    EXPECT_EQ(f.Get("m").ScreenPos(), Vec3(110, 100, 0));
    EXPECT_EQ(f.LastList().overlay.at(0).mesh->GetBounds().center, Vec3(110, 100, 0));
    // The pick must follow as well: from the old centre at 100 this click is 10 pixels away,
    // outside the 7-pixel circle of a 10 x 10 icon.
    EXPECT_TRUE(f.markers->ConsumeClick({110, 100, 0}));
}

TEST(IncrementalOverlay, IconsGoToACanvasAddedAfterTheMarkers) {
    // The click listener is on, but there is no canvas, so the icon has no overlay to go to and is
    // drawn through the gui list.
    MarkerFixture f(true, false);
    f.markers->AddMarker("m", f.Icon("a.png"), false);
    f.markers->SetPosition("m", {0, 0, 10});
    f.Frames();
    ASSERT_EQ(f.LastList().gui.size(), 1u);

    SceneObject& canvas = f.scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    f.Frames();
    EXPECT_TRUE(f.LastList().gui.empty());
    ASSERT_EQ(f.LastList().overlay.size(), 1u);
    EXPECT_EQ(f.LastList().overlay[0].mesh->GetBounds().center, Vec3(100, 100, 0));

    // With its canvas gone the icon has to return to the gui list; a batch entry that outlived the
    // canvas would leave it in neither. The reference to the canvas is not used after this.
    f.scene.Destroy(canvas);
    f.Frames();
    EXPECT_TRUE(f.LastList().overlay.empty());
    EXPECT_EQ(f.LastList().gui.size(), 1u);
}

TEST(IncrementalOverlay, AWindowMovedToAnotherCanvasIsDrawnThereOnly) {
    MarkerFixture f;
    f.markers->AddMarker("m", "", true);
    f.markers->SetPosition("m", {0, 0, 10});
    f.markers->ShowInfoWindow("m", "Code 1", "", true);
    SceneObject& other = f.scene.CreateObject("Other");
    other.AddComponent<Canvas>();
    f.Frames();
    const OverlayBatch& first = *f.canvas->GetComponent<OverlayBatch>();
    EXPECT_EQ(first.DrawCount(), 2u) << "panel and text";

    SceneObject& window = f.Get("m").codeInfoWindow->Object();
    window.SetParent(&other, false);
    f.Frames();
    const OverlayBatch* second = other.GetComponent<OverlayBatch>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first.DrawCount(), 0u);
    EXPECT_EQ(second->DrawCount(), 2u);
    EXPECT_EQ(f.LastList().overlay.size(), 2u);

    window.SetParent(f.canvas, false);
    // The text changes in the same frame as the return, so the first batch must take the window
    // with its new glyphs while the second drops the old ones.
    f.markers->ShowInfoWindow("m", "Code 22", "", true);
    f.Frames();
    EXPECT_EQ(first.DrawCount(), 2u);
    EXPECT_EQ(second->DrawCount(), 0u);
    EXPECT_EQ(f.LastList().overlay.size(), 2u);
}

// A copy made from a window already drawn must not share the original's pieces in the batch, or
// removing one would take away or leave behind those of the other.
TEST(IncrementalOverlay, ACopyOfALiveWindowDrawsPiecesOfItsOwn) {
    MarkerFixture f;
    f.markers->AddMarker("m", "", true);
    f.markers->SetPosition("m", {0, 0, 10});
    f.markers->ShowInfoWindow("m", "Code 1", "", true);
    f.Frames();
    // Held by value, so it still describes the single window after the overlay has changed.
    const std::vector<Shown> one = OverlayOf(f);
    SceneObject& original = f.Get("m").codeInfoWindow->Object();
    f.scene.Instantiate(original, f.canvas);
    f.Frames();
    // The number of draws stays the same because the copy's panel and text join the draws of the
    // original; only the corners double.
    ASSERT_EQ(OverlayOf(f).size(), one.size());
    EXPECT_EQ(OverlayOf(f)[0].vertices.size(), 2 * one[0].vertices.size()) << "both windows, one on the other";

    f.markers->RemoveInfoWindow("m");
    f.Frames();
    EXPECT_EQ(OverlayOf(f), one) << "the copy stays where the original stood";
}

// A graphic the batch does not take: the overlay layout draws it itself.
class PlainQuad : public Cloneable<PlainQuad, Graphic> {};

// Puts a graphic of an unknown kind into the window's template and expects it as a draw of its own
// beside the batched ones.
TEST(IncrementalOverlay, AWindowWithAGraphicOfItsOwnIsStillLaidOut) {
    MarkerFixture f;
    CodeInfoWindow& window = MakeInfoWindowTemplate(f.scene, "Title");
    SceneObject& badge = f.scene.CreateTemplate("Badge", &window.Object());
    badge.AddComponent<UiRect>().SetSize({8, 8});
    badge.AddComponent<PlainQuad>();
    f.markers->AddMarker("m", "", true);
    // Set before the window is first shown, since that is when the marker's window is made from
    // the template.
    f.Get("m").infoWindowTemplate = MakeRef(window);
    f.markers->SetPosition("m", {0, 0, 10});
    f.markers->ShowInfoWindow("m", "Code 1", "", true);
    f.Frames();
    EXPECT_EQ(f.LastList().overlay.size(), 3u) << "panel and texts from the batch, the badge by itself";
}

}  // namespace
}  // namespace siteview
