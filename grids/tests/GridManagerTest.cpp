// GridManager and the drawn cells: creation and the first frame, the
// setters, drawn cells following the frame, removal, the info windows and
// the click test.
#include <gtest/gtest.h>

#include <functional>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "grids/GridInfo.h"
#include "grids/tests/GridScene.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;
using testing::GridScene;
using testing::LOOK_DOWN;
using testing::PlaceCamera;

constexpr Vec3 CENTRE{testing::SCREEN_CENTRE_X, testing::SCREEN_CENTRE_Y, 0};
// Differs from Color::Green() and from the template's white, so a cell that kept an earlier or
// inherited colour is noticed.
constexpr Color HALF_RED{1, 0, 0, 0.5f};

// Reads the colour from the renderer's shared material itself. If two cells used one material, the
// last colour drawn would show up in both. The cell must have a MeshRenderer, and at() throws if
// its material list is empty.
Color CellColor(const SingleGrid& cell) {
    return cell.Object().GetComponent<MeshRenderer>()->sharedMaterials.at(0)->color;
}

// The manager works on a copy of the frame template: active, without a parent and no longer marked
// as a template. Naming and hiding wait for the first frame, so up to then the copy counts as
// shown.
TEST(GridManager, CreationCopiesTheFrameAndTheFirstFrameNamesAndHidesIt) {
    GridScene s;
    GridFrame& frame = s.Frame();
    EXPECT_FALSE(frame.Object().IsTemplate());
    EXPECT_EQ(frame.Object().Parent(), nullptr);
    EXPECT_TRUE(frame.Object().ActiveSelf());
    EXPECT_TRUE(frame.singleGridTemplate) << "the frame's cells come from the template's single-cell template";

    // A name given before the first frame does not last; that frame sets it back.
    s.manager->Object().SetName("renamed");
    const FrameDrawList& list = s.RunFrame();
    EXPECT_EQ(s.manager->Object().Name(), "GridManager");
    EXPECT_FALSE(frame.Object().ActiveSelf());
    EXPECT_EQ(list.LineSegmentCount(), 0u);
    EXPECT_EQ(s.log.Tagged(), Lines{}) << "nothing is recalculated while hidden";
}

TEST(GridManager, ShowingLogsAndTogglesTheFrameWithItsCells) {
    GridScene s;
    // The first frame hides the grid frame, so it has to pass before SetGridShow(true). In the
    // other order the frame would be hidden again before it was drawn.
    s.RunFrame();
    s.manager->DrawSingleGrid(Vec3{0.5f, 0.5f, 0.5f}, HALF_RED);
    s.manager->SetGridShow(true);
    const FrameDrawList& shown = s.RunFrame();
    // A frame of one cell is a plain box, and its 12 edges are the 12 segments. The single mesh is
    // the cell drawn while the frame was still hidden.
    EXPECT_EQ(shown.LineSegmentCount(), 12u);
    EXPECT_EQ(shown.meshes.size(), 1u);
    s.manager->SetGridShow(false);
    const FrameDrawList& hidden = s.RunFrame();
    EXPECT_EQ(hidden.LineSegmentCount(), 0u);
    EXPECT_EQ(hidden.meshes.size(), 0u);
    // The two recalculation lines stand between the visibility lines because the lattice is
    // computed in RunFrame, not in SetGridShow. The hidden pass adds no such line.
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:changeGridShow:True", "I:recalc grid,update frame",
                                     "I:grid calc finish,size:1,1,1", "I:changeGridShow:False"}));
}

// No frame is run here: each setter stores its value at once, even though the lines are drawn from
// it only in a later pass.
TEST(GridManager, SettersReachTheFrame) {
    GridScene s;
    s.manager->SetGridSize(2, 1, 3);
    s.manager->SetGridUnitLength(1, 2, 1);
    s.manager->SetColor(0, 1, 0, 0.5f);
    s.manager->SetOriginPos(5, 0, 5);
    EXPECT_EQ(s.Frame().Size(), Vec3(2, 1, 3));
    EXPECT_EQ(s.Frame().UnitLength(), Vec3(1, 2, 1));
    EXPECT_EQ(s.Frame().color, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(s.Frame().OriginPos(), Vec3(5, 0, 5));
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:set size:(2.0, 1.0, 3.0)", "I:set unit length:(1.0, 2.0, 1.0)"}));
}

// A manager added straight to an object has no grid frame. Each method has to cope with that by
// itself, and just the five setters say so in the log.
TEST(GridManager, WithoutAFrameTheSettersLogAndTheRestDoNothing) {
    GridScene s;
    SceneObject& object = s.scene.CreateObject("lonely");
    GridManager& lonely = object.AddComponent<GridManager>();
    // The handler is set so that the refused click further down is due to the missing frame and
    // not to a missing listener.
    lonely.onGridClickHandler = [](const std::shared_ptr<GridInfo>&) { FAIL() << "no frame, no click"; };
    s.log.Clear();
    lonely.SetGridShow(true);
    lonely.SetGridSize(1, 1, 1);
    lonely.SetGridUnitLength(Vec3{1, 1, 1});
    lonely.SetColor(Color::Red());
    lonely.SetOriginPos(Vec3{});
    // Parentheses pick the constructor that takes a count and a value: five copies of the line,
    // one for each setter called above.
    EXPECT_EQ(s.log.Tagged(), Lines(5, "I:gridFrame is null"));
    s.log.Clear();
    EXPECT_FALSE(lonely.DrawSingleGrid(Vec3{}, HALF_RED));
    EXPECT_FALSE(lonely.IsSingleGridCreated("0,0,0"));
    lonely.RemoveSingleGrid("0,0,0");
    EXPECT_FALSE(lonely.ConsumeClick(CENTRE));
    EXPECT_EQ(s.log.Tagged(), Lines{});
}

// A cell is identified by its index. The frame has a single cell, so both positions give the id
// 0,0,0, and the second draw updates the existing cell instead of adding one.
TEST(GridManager, DrawingTheSameCellAgainRecoloursIt) {
    GridScene s;
    const std::shared_ptr<GridInfo> first = s.manager->DrawSingleGrid(Vec3{0.2f, 0.2f, 0.2f}, Color::Green());
    const std::shared_ptr<GridInfo> second = s.manager->DrawSingleGrid(Vec3{0.8f, 0.9f, 0.1f}, HALF_RED);
    EXPECT_EQ(first->ID(), "0,0,0");
    EXPECT_EQ(second->ID(), "0,0,0");
    ASSERT_EQ(s.Frame().singleGridTable.size(), 1u);
    SingleGrid* cell = s.Cell("0,0,0");
    ASSERT_TRUE(cell);
    // Each draw makes a new record and the cell switches to the latest. The record in "first" has
    // the same id but is no longer the one the cell uses.
    EXPECT_EQ(cell->GetGridInfo(), second) << "the cell keeps the record it was given";
    EXPECT_EQ(CellColor(*cell), HALF_RED);
    EXPECT_EQ(cell->Object().Parent(), &s.Frame().Object());
    // The cell sits at its own centre, 0.5 on each axis, whatever point inside it was passed to
    // the draw.
    EXPECT_EQ(cell->GetTransform().Position(), Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(cell->GetTransform().LocalScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(s.manager->IsSingleGridCreated("0,0,0"));
    EXPECT_EQ(s.log.Tagged(), Lines{});
}

TEST(GridManager, EachCellHasItsOwnMaterial) {
    GridScene s;
    // With the initial single-cell size, x 1.5 would be clamped into cell 0,0,0 and the two draws
    // would hit the same cell.
    s.manager->SetGridSize(2, 1, 1);
    s.manager->DrawSingleGrid(Vec3{0.5f, 0.5f, 0.5f}, Color::Green());
    s.manager->DrawSingleGrid(Vec3{1.5f, 0.5f, 0.5f}, HALF_RED);
    EXPECT_EQ(CellColor(*s.Cell("0,0,0")), Color::Green());
    EXPECT_EQ(CellColor(*s.Cell("1,0,0")), HALF_RED);
    // Colouring the copies must leave the template as it was, or each later cell would start from
    // the colour of an earlier one.
    const SingleGrid& original = *s.Frame().singleGridTemplate.Get();
    EXPECT_EQ(CellColor(original), Color(1, 1, 1, 0.5f));
}

// Cells and windows are moved inside the setters, with no frame in between. A centre is origin +
// (index + 0.5) * unit length: for cell 1,0,0 and length 2, x is (1 + 0.5) * 2 = 3 and y is (0 +
// 0.5) * 2 = 1. An origin of 10 then moves x to 13.
TEST(GridManager, DrawnCellsFollowUnitLengthAndOriginAtOnce) {
    GridScene s;
    s.manager->SetGridSize(2, 1, 1);
    const std::shared_ptr<GridInfo> info = s.manager->DrawSingleGrid(Vec3{1.5f, 0.5f, 0.5f}, HALF_RED);
    s.manager->ShowSingleGridInfoWindow("1,0,0", "Room", "", true);
    SingleGrid& cell = *s.Cell("1,0,0");
    ASSERT_TRUE(cell.InfoWindow());
    EXPECT_EQ(cell.InfoWindow()->WorldPos(), Vec3(1.5f, 0.5f, 0.5f));

    s.manager->SetGridUnitLength(2, 2, 2);
    EXPECT_EQ(cell.GetTransform().Position(), Vec3(3, 1, 1));
    EXPECT_EQ(cell.GetTransform().LocalScale(), Vec3(2, 2, 2));
    EXPECT_EQ(cell.InfoWindow()->WorldPos(), Vec3(3, 1, 1));
    // The setter changes the record in place. Anyone who holds the pointer returned by
    // DrawSingleGrid sees the new position, while the id stays the same.
    EXPECT_EQ(info->RealPos(), Vec3(3, 1, 1)) << "the caller's record is the cell's";

    s.manager->SetOriginPos(10, 0, 0);
    EXPECT_EQ(cell.GetTransform().Position(), Vec3(13, 1, 1));
    EXPECT_EQ(cell.InfoWindow()->WorldPos(), Vec3(13, 1, 1));
    EXPECT_EQ(info->ID(), "1,0,0");

    // A smaller size leaves the cell where it is, outside the frame.
    s.manager->SetGridSize(1, 1, 1);
    EXPECT_EQ(cell.GetTransform().Position(), Vec3(13, 1, 1));
    // Shrinking the frame removes no cells. Cell 1,0,0 is now past the last column, yet it can
    // still be found and removed by its id.
    EXPECT_TRUE(s.manager->IsSingleGridCreated("1,0,0"));
}

// The windows hang under the canvas and not under their cells, so destroying a cell's object would
// not take its window along. Removal has to destroy both.
TEST(GridManager, RemovingCellsLogsEachAndDestroysTheirWindows) {
    GridScene s;
    s.manager->SetGridSize(3, 1, 1);
    const Lines ids{"0,0,0", "1,0,0", "2,0,0"};
    for (float x : {0.5f, 1.5f, 2.5f}) s.manager->DrawSingleGrid(Vec3{x, 0.5f, 0.5f}, HALF_RED);
    // Collected beforehand, since after the removal there is no cell left to ask for its window.
    std::vector<SceneObject*> windows;
    for (const std::string& id : ids) {
        s.manager->ShowSingleGridInfoWindow(id, id, "", true);
        windows.push_back(&s.Cell(id)->InfoWindow()->Object());
    }
    s.log.Clear();
    s.manager->RemoveAllSingleGrid();
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:destory single grid:0,0,0", "I:destory single grid:1,0,0",
                                     "I:destory single grid:2,0,0"}));
    for (SceneObject* window : windows) EXPECT_TRUE(window->IsDestroyed());
    EXPECT_TRUE(s.Frame().singleGridTable.empty());
    for (const std::string& id : ids) EXPECT_FALSE(s.manager->IsSingleGridCreated(id));
    // The table is empty at once, but the frame object's list of children is checked only after a
    // frame has run.
    s.RunFrame();
    EXPECT_TRUE(s.Frame().Object().Children().empty());
}

// Two of the six calls report an unknown id, RemoveSingleGrid and ShowSingleGrid; the four for
// info windows stay silent.
TEST(GridManager, UnknownIdsAreLoggedByRemoveAndShowOnly) {
    GridScene s;
    s.manager->DrawSingleGrid(Vec3{0.5f, 0.5f, 0.5f}, HALF_RED);
    s.log.Clear();
    // Besides an ordinary unknown id, an empty one and one that repeats the log text are tried, as
    // neither may be treated specially.
    for (const std::string id : {"9,9,9", "", "didn't find grid"}) {
        s.manager->RemoveSingleGrid(id);
        s.manager->ShowSingleGrid(id, false);
        s.manager->ShowSingleGridInfoWindow(id, "x", "", true);
        s.manager->RemoveSingleGridInfoWindow(id);
        s.manager->SetSingleGridInfoWindowOffset(id, 1);
        s.manager->SetSingleGridInfoWindowBaseDistance(id, 1);
    }
    // Three ids with two logging calls each make six lines, all alike because the id itself is not
    // printed.
    EXPECT_EQ(s.log.Tagged(), Lines(6, "I:didn't find grid:id"));

    s.log.Clear();
    s.manager->RemoveSingleGrid("0,0,0");
    s.manager->RemoveSingleGrid("0,0,0");
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:destory single grid:0,0,0", "I:didn't find grid:id"}));
}

// Hiding only switches the object off. The entry remains in the table, so the cell still counts as
// created and can be shown again without a new draw.
TEST(GridManager, HiddenCellStaysInTheTable) {
    GridScene s;
    s.manager->DrawSingleGrid(Vec3{0.5f, 0.5f, 0.5f}, HALF_RED);
    s.manager->ShowSingleGrid("0,0,0", false);
    EXPECT_FALSE(s.Cell("0,0,0")->Object().ActiveSelf());
    EXPECT_TRUE(s.manager->IsSingleGridCreated("0,0,0"));
    s.manager->ShowSingleGrid("0,0,0", true);
    EXPECT_TRUE(s.Cell("0,0,0")->Object().ActiveSelf());
}

TEST(GridManager, InfoWindowIsMadeHiddenOrShownUnderTheCanvas) {
    GridScene s;
    s.manager->DrawSingleGrid(Vec3{0.5f, 0.5f, 0.5f}, HALF_RED);
    SingleGrid& cell = *s.Cell("0,0,0");
    // Offset and distance before there is a window are ignored.
    s.manager->SetSingleGridInfoWindowOffset("0,0,0", 99);
    // Asking for a hidden window still creates it, so text and type are in place before it is
    // first shown.
    s.manager->ShowSingleGridInfoWindow("0,0,0", "x", "", false);
    CodeInfoWindow* window = cell.InfoWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Object().Parent(), s.canvas);
    EXPECT_FALSE(window->Object().ActiveSelf());
    EXPECT_EQ(window->content->GetText(), "x");
    EXPECT_EQ(window->type, CodeInfoWindow::TYPE_WITH_TITLE);
    // Still 40 and not 99: an offset sent before the window exists is dropped, not kept for later.
    EXPECT_EQ(window->BaseOffset(), 40);

    // A non-empty sub-content takes the place of the content as the displayed text and switches
    // the type to the one without a title. The window object is reused.
    s.manager->ShowSingleGridInfoWindow("0,0,0", "x", "Room 2", true);
    EXPECT_EQ(cell.InfoWindow(), window) << "the window is made once";
    EXPECT_TRUE(window->Object().ActiveSelf());
    EXPECT_EQ(window->content->GetText(), "Room 2");
    EXPECT_EQ(window->type, CodeInfoWindow::TYPE_NO_TITLE);

    s.manager->SetSingleGridInfoWindowOffset("0,0,0", 12.5f);
    s.manager->SetSingleGridInfoWindowBaseDistance("0,0,0", 30);
    EXPECT_EQ(window->BaseOffset(), 12.5f);
    EXPECT_EQ(window->BaseDistance(), 30);

    // Hiding the frame leaves the window; removing it lets a new one be made.
    s.manager->SetGridShow(false);
    // ActiveInHierarchy also depends on the parents. It stays true because the window's parent is
    // the canvas, which SetGridShow doesn't touch.
    EXPECT_TRUE(window->Object().ActiveInHierarchy());
    s.manager->RemoveSingleGridInfoWindow("0,0,0");
    EXPECT_TRUE(window->Object().IsDestroyed());
    EXPECT_FALSE(cell.InfoWindow());
    s.manager->ShowSingleGridInfoWindow("0,0,0", "again", "", true);
    ASSERT_TRUE(cell.InfoWindow());
    EXPECT_NE(cell.InfoWindow(), window);
    // The new window starts from 40 again; the 12.5 set on the removed one is not carried over.
    EXPECT_EQ(cell.InfoWindow()->BaseOffset(), 40);
}

// The returned record describes the cell at the position and is no proof that an object exists.
// Callers who need to know must ask IsSingleGridCreated.
TEST(GridManager, WithoutACellTemplateNothingIsDrawnAndNothingLogged) {
    GridScene s(GridScene::Options{.withSingleGridTemplate = false});
    const std::shared_ptr<GridInfo> cell = s.manager->DrawSingleGrid(Vec3{0.5f, 0.5f, 0.5f}, HALF_RED);
    ASSERT_TRUE(cell) << "the cell is still looked up";
    EXPECT_EQ(cell->ID(), "0,0,0");
    EXPECT_TRUE(s.Frame().singleGridTable.empty());
    // No cell was stored under this id, so the call is ignored in silence as for any unknown id.
    s.manager->ShowSingleGridInfoWindow("0,0,0", "x", "", true);
    EXPECT_EQ(s.log.Tagged(), Lines{});
    s.manager->RemoveSingleGrid("0,0,0");
    EXPECT_EQ(s.log.Tagged(), Lines{"I:didn't find grid:id"});
}

struct ClickCase {
    bool listener;
    bool shown;
    Vec3 cameraPosition;
    // The result ConsumeClick must return. The handler has to run in exactly the cases where it is
    // true.
    bool taken;
};

// The second row meets all three conditions and each other row breaks just one of them, so a false
// result points to that condition.
TEST(GridManager, ClickTestNeedsAListenerAShownFrameAndAHit) {
    const ClickCase cases[] = {
        {false, true, {3.5f, 20, 7.2f}, false},
        {true, true, {3.5f, 20, 7.2f}, true},
        {true, true, {30, 20, 30}, false},  // beside the frame
        {true, false, {3.5f, 20, 7.2f}, false},
    };
    for (const ClickCase& c : cases) {
        // Without the default delegate the scene starts with no handler, which leaves the listener
        // column in full control.
        GridScene s(GridScene::Options{.useDefaultDelegate = false});
        s.ShowTenByOneByTen();
        std::vector<std::string> picked;
        if (c.listener) {
            // Captures "picked" by reference, which is fine as long as the list and the scene live
            // in the same loop pass.
            s.manager->onGridClickHandler = [&](const std::shared_ptr<GridInfo>& info) {
                picked.push_back(info->ToJavaString());
            };
        }
        if (!c.shown) s.manager->SetGridShow(false);
        PlaceCamera(*s.camera, c.cameraPosition, LOOK_DOWN);
        EXPECT_EQ(s.manager->ConsumeClick(CENTRE), c.taken);
        EXPECT_EQ(picked, c.taken ? Lines{"3,0,7^0#0#0^1#1#1^3#0#7^3.5#0.5#7.5^3.5#0.5#7.5"} : Lines{});
        EXPECT_TRUE(s.Frame().singleGridTable.empty()) << "a click draws nothing";
    }
}

// A cell's window keeps its pieces in the overlay while nothing changes; a
// change made while the camera is still shows as in a scene built with it.
TEST(GridManager, ACellWindowChangedWhileTheCameraIsStillShowsAsInAFreshScene) {
    using Change = std::function<void(GridScene&)>;
    // Both scenes go through this same setup, so they can differ only in when the change is made.
    const auto setUp = [](GridScene& s) {
        s.ShowTenByOneByTen();
        s.manager->DrawSingleGrid(Vec3{3.5f, 0.5f, 7.5f}, HALF_RED);
        s.manager->ShowSingleGridInfoWindow("3,0,7", "Room", "", true);
    };
    // Copies the vertices of each overlay mesh in drawing order. The copies stay comparable
    // whatever later happens to the draw list or to the scene's meshes.
    const auto overlay = [](const FrameDrawList& list) {
        std::vector<std::vector<Vec3>> shown;
        for (const OverlayDraw& draw : list.overlay) shown.push_back(draw.mesh->Vertices());
        return shown;
    };
    // Each change reaches the window by a different route: its offset, its distance, its text, or
    // the cell moving beneath it. The unit length of 1.5 shifts the centre of cell 3 from x 3.5 to
    // 5.25.
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"offset", [](GridScene& s) { s.manager->SetSingleGridInfoWindowOffset("3,0,7", 90); }},
        {"base distance", [](GridScene& s) { s.manager->SetSingleGridInfoWindowBaseDistance("3,0,7", 5); }},
        {"text", [](GridScene& s) { s.manager->ShowSingleGridInfoWindow("3,0,7", "Room 12345", "", true); }},
        {"unit length", [](GridScene& s) { s.manager->SetGridUnitLength(1.5f, 1, 1); }},
    };
    for (const auto& c : cases) {
        GridScene running;
        setUp(running);
        // A few unchanged frames let the window come to rest. The assertion after them matters: a
        // window still being updated would pick up the change anyway, and the test would prove
        // nothing.
        for (int i = 0; i < 3; ++i) running.RunFrame();
        ASSERT_TRUE(running.Cell("3,0,7")->InfoWindow()->IsResting()) << c.name;
        c.change(running);
        const auto changed = overlay(running.RunFrame());

        // The reference scene gets the change before the window has been through a frame, so
        // nothing kept from an earlier state can affect it. The vertices must then be exactly
        // equal, without a tolerance.
        GridScene fresh;
        setUp(fresh);
        c.change(fresh);
        EXPECT_EQ(changed, overlay(fresh.RunFrame())) << c.name;
    }
}

}  // namespace
}  // namespace siteview
