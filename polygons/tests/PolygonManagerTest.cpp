// PolygonManager and BuildingPolygon: floors and their heights, visibility,
// colours, position, removal, and the registry's log lines.
#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "polygons/tests/PolygonRegistryScene.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;
using Points = std::vector<Vec3>;
using testing::PolygonRegistryScene;

// Calls the polygon registry directly, without payload text, and looks at a building from three
// sides: its floor objects, the draw list of a frame, and the log. Registry supplies the scene and
// a short Add; the tests then change the building through the manager and draw again to see the
// effect. SQUARE is the usual footprint, a counter-clockwise 10 by 10 outline at y 0, whose four
// corners give the segment counts below.
const Points SQUARE{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
// The fill a floor starts with, before any colour call.
constexpr Color YELLOW{1, 0.92156863f, 0.015686275f, 1};

// The y span of a floor's mesh, as (bottom, top).
std::pair<float, float> Span(const Polygon& floor) {
    const Bounds bounds = floor.mesh->GetBounds();
    return {bounds.Min().y, bounds.Max().y};
}

// AddPolygon works on the caller's own list and may shorten it. Add takes the points by value, so
// the constant SQUARE and temporary lists can be passed and stay unaffected.
struct Registry : PolygonRegistryScene {
    void Add(const std::string& id, Points points, float floorHeight, int floors) {
        manager->AddPolygon(id, points, floorHeight, floors);
    }
};

TEST(PolygonManager, FloorsStackFromTheGroundOutlineWithTheSameFootprint) {
    Registry r;
    r.Add("b1", SQUARE, 3, 3);
    ASSERT_EQ(r.Building("b1")->polygonSet.size(), 3u);
    for (int f = 0; f < 3; ++f) {
        const Polygon& floor = *r.Floor("b1", f);
        // Floor f reaches from 3f to 3(f + 1), so floor 2 spans 6 to 9 and each floor begins where
        // the one below ends.
        EXPECT_EQ(Span(floor), std::make_pair(3.0f * f, 3.0f * (f + 1))) << f;
        EXPECT_EQ(floor.height, 3);
        for (size_t i = 0; i < SQUARE.size(); ++i) {
            EXPECT_EQ(floor.points[i], Vec3(SQUARE[i].x, 3.0f * f, SQUARE[i].z)) << f << "," << i;
        }
        // Floors hang under the building's object, which is what lets one call move them together.
        EXPECT_EQ(floor.Object().Parent(), &r.Building("b1")->Object());
    }
    EXPECT_EQ(r.RegistryLog(), (Lines{"I:AddPolygon:b1"}));

    const FrameDrawList& frame = r.Frame();
    EXPECT_EQ(frame.meshes.size(), 3u);
    // A frame has three segments per corner of the outline, so four corners give 12 for each
    // floor.
    EXPECT_EQ(frame.LineSegmentCount(), 3u * 12u);
}

TEST(PolygonManager, GroundFloorKeepsTheHostsHeightsAndHigherFloorsStartAtTheirMultiple) {
    Registry r;
    r.Add("b1", Points{{0, 10, 0}, {10, 10, 0}, {10, 10, 10}, {0, 10, 10}}, 3, 2);
    EXPECT_EQ(Span(*r.Floor("b1", 0)), std::make_pair(10.0f, 13.0f));
    // Floor 1 starts at 3 * 1 = 3 and not at 13: the given y of 10 counts only for floor 0 and is
    // replaced on the floors above.
    EXPECT_EQ(Span(*r.Floor("b1", 1)), std::make_pair(3.0f, 6.0f));
}

TEST(PolygonManager, ClosingDuplicateIsRemovedOnceForTheWholeBuilding) {
    Registry r;
    Points closed = SQUARE;
    closed.push_back(SQUARE.front());
    // Calls the manager directly, since Add would pass a copy and the shortening of closed could
    // not be seen.
    r.manager->AddPolygon("b1", closed, 3, 3);
    EXPECT_EQ(closed, SQUARE);
    // A single removal line for three floors shows that the duplicate goes before the floors are
    // made, not once in each of them.
    EXPECT_EQ(r.RegistryLog(), (Lines{"I:AddPolygon:b1", "I:first point equals last point,remove the last"}));
    for (int f = 0; f < 3; ++f) EXPECT_EQ(r.Floor("b1", f)->points.size(), 4u) << f;
}

TEST(PolygonManager, ShowFloorHidesOneFloorAndShowPolygonAllOfThem) {
    Registry r;
    r.Add("b1", SQUARE, 3, 3);
    r.manager->ShowFloorPolygon("b1", 1, false);
    // There is no floor 7, so this call must leave the three real floors alone.
    r.manager->ShowFloorPolygon("b1", 7, false);
    EXPECT_TRUE(r.Floor("b1", 0)->Object().ActiveSelf());
    EXPECT_FALSE(r.Floor("b1", 1)->Object().ActiveSelf());
    EXPECT_TRUE(r.Floor("b1", 2)->Object().ActiveSelf());
    const FrameDrawList& twoFloors = r.Frame();
    EXPECT_EQ(twoFloors.meshes.size(), 2u);
    // A hidden floor loses its frame as well as its mesh, which leaves 2 * 12 segments.
    EXPECT_EQ(twoFloors.LineSegmentCount(), 2u * 12u);

    r.log.Clear();
    r.manager->ShowPolygon("b1", false);
    const FrameDrawList& none = r.Frame();
    EXPECT_TRUE(none.meshes.empty());
    EXPECT_TRUE(none.lines.empty());
    r.manager->ShowPolygon("b1", true);
    // Floor 1 was hidden separately before, yet showing the building brings back all three floors.
    EXPECT_EQ(r.Frame().meshes.size(), 3u);
    EXPECT_EQ(r.log.Tagged(), (Lines{"I:ShowPolygon:b1,False", "I:ShowPolygon:b1,True"}));
}

TEST(PolygonManager, ColoursGoToEveryFloorOrToOneAndLogWithoutTheFloor) {
    Registry r;
    r.Add("b1", SQUARE, 3, 2);
    r.log.Clear();
    const Color grey{0.5f, 0.5f, 0.5f, 0.5f};
    r.manager->SetPolygonFloorColor("b1", 1, grey);
    r.manager->SetPolygonFloorFrameColor("b1", 0, Color::Green());
    EXPECT_EQ(r.Floor("b1", 0)->mat->color, YELLOW);
    EXPECT_EQ(r.Floor("b1", 1)->mat->color, grey);
    EXPECT_EQ(r.Floor("b1", 0)->frameColor, Color::Green());
    EXPECT_EQ(r.Floor("b1", 1)->frameColor, Color::Red());

    // Floors 5 and -1 do not exist. No colour changes, but both calls still appear in the log
    // below, because the line depends on the building being found and not on the floor.
    r.manager->SetPolygonFloorColor("b1", 5, Color::Black());
    r.manager->SetPolygonFloorFrameColor("b1", -1, Color::Black());
    EXPECT_EQ(r.Floor("b1", 1)->mat->color, grey);
    EXPECT_EQ(r.Floor("b1", 1)->frameColor, Color::Red());

    r.manager->SetPolygonColor("b1", Color::Blue());
    r.manager->SetPolygonFrameColor("b1", Color::White());
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(r.Floor("b1", f)->mat->color, Color::Blue()) << f;
        EXPECT_EQ(r.Floor("b1", f)->frameColor, Color::White()) << f;
    }
    EXPECT_EQ(r.log.Tagged(), (Lines{
                                  "I:SetPolygonColor:b1,RGBA(0.500, 0.500, 0.500, 0.500)",
                                  "I:SetPolygonFrameColor:b1,RGBA(0.000, 1.000, 0.000, 1.000)",
                                  "I:SetPolygonColor:b1,RGBA(0.000, 0.000, 0.000, 1.000)",
                                  "I:SetPolygonFrameColor:b1,RGBA(0.000, 0.000, 0.000, 1.000)",
                                  "I:SetPolygonColor:b1,RGBA(0.000, 0.000, 1.000, 1.000)",
                                  "I:SetPolygonFrameColor:b1,RGBA(1.000, 1.000, 1.000, 1.000)",
                              }));
    // Each floor draws with its own fill material.
    const FrameDrawList& frame = r.Frame();
    ASSERT_EQ(frame.meshes.size(), 2u);
    // With a shared material, colouring one floor would recolour the other.
    EXPECT_NE(frame.meshes[0].material, frame.meshes[1].material);
}

TEST(PolygonManager, TranslateMovesTheWholeBuilding) {
    Registry r;
    r.Add("b1", SQUARE, 3, 2);
    r.log.Clear();
    r.manager->SetPolygonTranslate("b1", {5, 0, -2.5f});
    EXPECT_EQ(r.log.Tagged(), (Lines{"I:TranslatePolygon:b1,(5.0, 0.0, -2.5)"}));
    EXPECT_EQ(r.Building("b1")->Object().transform.Position(), Vec3(5, 0, -2.5f));
    // The floors report the same position as the building although only the building was told to
    // move.
    for (int f = 0; f < 2; ++f) EXPECT_EQ(r.Floor("b1", f)->Object().transform.Position(), Vec3(5, 0, -2.5f));

    const FrameDrawList& frame = r.Frame();
    const Mat4 moved = Mat4::Translate({5, 0, -2.5f});
    ASSERT_EQ(frame.meshes.size(), 2u);
    // The move arrives in the model matrix, and meshes and frame lines have to carry the same one
    // or the outlines would drift away from the walls.
    for (const MeshDraw& draw : frame.meshes) EXPECT_EQ(draw.model, moved);
    ASSERT_EQ(frame.lines.size(), 2u);
    for (const LineBatch& batch : frame.lines) EXPECT_EQ(batch.model, moved);
}

TEST(PolygonManager, AddingAnExistingIdChangesNothingAndLogsNothing) {
    Registry r;
    r.Add("b1", SQUARE, 3, 2);
    // Kept to compare addresses later: the same pointer means that the floor was not rebuilt.
    const Polygon* ground = r.Floor("b1", 0);
    r.log.Clear();
    // Outline, height and floor count all differ from the first call, so taking over any of them
    // would show.
    r.Add("b1", Points{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 1, 5);
    EXPECT_TRUE(r.log.Lines().empty());
    EXPECT_EQ(r.Building("b1")->polygonSet.size(), 2u);
    EXPECT_EQ(r.Floor("b1", 0), ground);
    EXPECT_EQ(ground->points, SQUARE);
}

TEST(PolygonManager, BuildingWithoutFloorsCanBeRemoved) {
    Registry r;
    r.Add("empty", SQUARE, 3, 0);
    // A negative count acts like zero: the building is registered and logged but has no floors and
    // draws nothing.
    r.Add("negative", SQUARE, 3, -4);
    EXPECT_TRUE(r.manager->IsInstantiate("empty"));
    EXPECT_TRUE(r.Building("negative")->polygonSet.empty());
    const FrameDrawList& frame = r.Frame();
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_TRUE(frame.lines.empty());
    r.manager->RemovePolygon("empty");
    EXPECT_FALSE(r.manager->IsInstantiate("empty"));
    EXPECT_EQ(r.log.Tagged(), (Lines{"I:AddPolygon:empty", "I:AddPolygon:negative", "I:RemovePolygon:empty"}));
}

TEST(PolygonManager, RemovePolygonTakesEveryFloorOffTheScreenAndTheIdCanBeAddedAgain) {
    Registry r;
    r.Add("b1", SQUARE, 3, 2);
    r.Add("b2", SQUARE, 1, 1);
    // These pointers are used after the removal to ask IsDestroyed, so the objects must still be
    // readable at that point.
    SceneObject* container = &r.Building("b1")->Object();
    SceneObject* ground = &r.Floor("b1", 0)->Object();
    r.log.Clear();
    r.manager->RemovePolygon("b1");
    // The second call finds nothing and logs only that; it is not an error to remove an id twice.
    r.manager->RemovePolygon("b1");
    EXPECT_TRUE(container->IsDestroyed());
    EXPECT_TRUE(ground->IsDestroyed());
    EXPECT_FALSE(r.manager->IsInstantiate("b1"));
    EXPECT_EQ(r.log.Tagged(), (Lines{"I:RemovePolygon:b1", "I:Can't remove polygon,didn't find it,id:b1"}));
    // The one mesh left belongs to b2.
    EXPECT_EQ(r.Frame().meshes.size(), 1u);

    r.Add("b1", Points{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 2, 3);
    EXPECT_EQ(r.Building("b1")->polygonSet.size(), 3u);
    // Three new floors of b1 plus the one of b2. The reused id takes its new floor count and keeps
    // nothing of the old building.
    EXPECT_EQ(r.Frame().meshes.size(), 4u);
}

TEST(PolygonManager, RemoveAllEmptiesTheTableSilently) {
    Registry r;
    r.Add("b1", SQUARE, 3, 2);
    r.Add("b2", SQUARE, 3, 1);
    r.log.Clear();
    r.manager->RemoveAll();
    EXPECT_TRUE(r.manager->polygonTable.empty());
    // Unlike RemovePolygon, RemoveAll logs no line for the buildings it takes away.
    EXPECT_TRUE(r.log.Lines().empty());
    const FrameDrawList& frame = r.Frame();
    EXPECT_TRUE(frame.meshes.empty());
    EXPECT_TRUE(frame.lines.empty());
}

TEST(PolygonManager, UnknownIdsAreIgnoredSilently) {
    Registry r;
    r.manager->ShowPolygon("nobody", false);
    r.manager->ShowFloorPolygon("nobody", 0, false);
    r.manager->SetPolygonTranslate("nobody", {1, 2, 3});
    r.manager->SetPolygonColor("nobody", Color::Red());
    r.manager->SetPolygonFrameColor("nobody", Color::Red());
    r.manager->SetPolygonFloorColor("nobody", 0, Color::Red());
    r.manager->SetPolygonFloorFrameColor("nobody", 0, Color::Red());
    // RemoveAll on an empty table is just as silent. RemovePolygon is absent from this list
    // because it does log an unknown id.
    r.manager->RemoveAll();
    EXPECT_TRUE(r.log.Lines().empty());
    EXPECT_FALSE(r.manager->IsInstantiate("nobody"));
}

TEST(PolygonManager, FloorCountsAboveAThousandAreRefusedAndAddNothing) {
    Registry r;
    // 1001 is the first count over the limit; the next call shows that a huge count is turned down
    // in the same way.
    r.Add("tower", SQUARE, 3, 1001);
    r.Add("huge", SQUARE, 3, 2000000000);
    EXPECT_EQ(r.log.Tagged(), (Lines{"I:too many floors,refused:1001", "I:too many floors,refused:2000000000"}));
    EXPECT_TRUE(r.manager->polygonTable.empty());

    // The limit itself is accepted, and the id refused above is still free to use.
    r.Add("tower", Points{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, 3, BuildingPolygon::MAX_FLOORS);
    EXPECT_EQ(r.Building("tower")->polygonSet.size(), 1000u);
    // The top floor has index 999, so it spans 3 * 999 = 2997 to 3000.
    EXPECT_EQ(Span(*r.Floor("tower", 999)), std::make_pair(2997.0f, 3000.0f));
}

TEST(PolygonManager, FootprintThatDoesNotTriangulateStillYieldsFloorsWithFrames) {
    Registry r;
    // Three points on one straight line enclose no area, so no corner can be cut off as a
    // triangle.
    r.Add("line", Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3, 2);
    EXPECT_EQ(r.Building("line")->polygonSet.size(), 2u);
    const FrameDrawList& frame = r.Frame();
    EXPECT_TRUE(frame.meshes.empty());
    // No mesh is drawn, but the frame needs only the outline: three points give 9 segments on each
    // of the two floors.
    EXPECT_EQ(frame.LineSegmentCount(), 2u * 9u);
}

TEST(BuildingPolygon, GenerateFloorPointsReplacesHeightAboveTheGround) {
    const Points ground{{1, 10, 2}, {3, -4, 5}};
    // Floor 0 returns the points untouched, even with unequal heights such as 10 and -4.
    EXPECT_EQ(BuildingPolygon::GenerateFloorPoints(ground, 2.5f, 0), ground);
    // On floor 2 both heights become 2.5 * 2 = 5, whatever they were on the ground.
    EXPECT_EQ(BuildingPolygon::GenerateFloorPoints(ground, 2.5f, 2), (Points{{1, 5, 2}, {3, 5, 5}}));
}

}  // namespace
}  // namespace siteview
