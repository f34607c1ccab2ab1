// GridFrame picking: the pick line against the faces, and the cell of a
// position with and without clamping.
#include <gtest/gtest.h>

#include <cmath>

#include "grids/GridInfo.h"
#include "grids/tests/GridScene.h"

namespace siteview {
namespace {

using testing::FrameScene;
using testing::LOOK_DOWN;
using testing::PlaceCamera;
using testing::SCREEN_CENTRE_X;
using testing::SCREEN_CENTRE_Y;

constexpr Vec3 CENTRE{SCREEN_CENTRE_X, SCREEN_CENTRE_Y, 0};

// A 10 x 1 x 10 frame of unit cells at the origin, drawn once.
struct TenByOneByTen : FrameScene {
    // The pass is part of the setup because picking works on the faces it builds; setting the size
    // alone gives no faces to hit.
    TenByOneByTen() {
        frame->SetSize({10, 1, 10});
        RunFrame();
    }
};

// For points that carry rounding from the camera's line or the intersection. Cell centres and ids
// are compared exactly instead.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// From y 20 the line meets the top at y 1 after 19 units and the bottom at y 0 after 20, so the
// top point wins.
TEST(GridPicking, FromAboveTheTopFaceIsNearerThanTheBottom) {
    TenByOneByTen s;
    PlaceCamera(*s.camera, {3.5f, 20, 7.2f}, LOOK_DOWN);
    const std::optional<Vec3> hit = s.frame->InsertOfScreenPositionAndGridFrame(CENTRE);
    ASSERT_TRUE(hit);
    ExpectNear(*hit, {3.5f, 1, 7.2f});
    // The hit lies on the upper border, where y 1 gives index 1 in a frame one cell high. Clamping
    // brings it back to 0; without it there would be no cell.
    const std::shared_ptr<GridInfo> cell = s.frame->GetGridInfoOfPositionInGirdFrame(*hit, true);
    EXPECT_EQ(cell->ID(), "3,0,7");
    EXPECT_EQ(cell->RealPos(), Vec3(3.5f, 0.5f, 7.5f));
}

// Turned 90 degrees about y, the camera looks along +x. The line enters at x 0 after 10 units and
// leaves at x 10 after 20.
TEST(GridPicking, FromTheSideTheLineEntersTheNearFace) {
    TenByOneByTen s;
    PlaceCamera(*s.camera, {-10, 0.5f, 3.5f}, {0, 90, 0});
    const std::optional<Vec3> hit = s.frame->InsertOfScreenPositionAndGridFrame(CENTRE);
    ASSERT_TRUE(hit);
    ExpectNear(*hit, {0, 0.5f, 3.5f});
    EXPECT_EQ(s.frame->GetGridInfoOfPositionInGirdFrame(*hit, true)->ID(), "0,0,3");
}

// The pick treats the view ray as a line without a start and takes the face point nearest to the
// camera on either side. From y -5 that is the bottom, 5 units behind, rather than the top, 6
// behind.
TEST(GridPicking, ABoxBehindTheCameraOrAroundItIsStillHit) {
    TenByOneByTen s;
    // Below the box looking down: the line meets the box behind the camera.
    PlaceCamera(*s.camera, {3.5f, -5, 7.2f}, LOOK_DOWN);
    const std::optional<Vec3> behind = s.frame->InsertOfScreenPositionAndGridFrame(CENTRE);
    ASSERT_TRUE(behind);
    ExpectNear(*behind, {3.5f, 0, 7.2f});
    // Inside the box the nearer of the two face points wins.
    PlaceCamera(*s.camera, {2.5f, 0.8f, 2.5f}, LOOK_DOWN);
    const std::optional<Vec3> inside = s.frame->InsertOfScreenPositionAndGridFrame(CENTRE);
    ASSERT_TRUE(inside);
    // From y 0.8 the top is 0.2 away and the bottom 0.8, so the top wins although the camera looks
    // down.
    ExpectNear(*inside, {2.5f, 1, 2.5f});
}

TEST(GridPicking, MissesAndFramesNeverDrawnGiveNoValue) {
    TenByOneByTen s;
    PlaceCamera(*s.camera, {30, 20, 30}, LOOK_DOWN);
    EXPECT_FALSE(s.frame->InsertOfScreenPositionAndGridFrame(CENTRE));

    // This frame has a size and the camera is right above it; all that is lacking is a first pass.
    FrameScene fresh;
    PlaceCamera(*fresh.camera, {0.5f, 20, 0.5f}, LOOK_DOWN);
    EXPECT_FALSE(fresh.frame->InsertOfScreenPositionAndGridFrame(CENTRE)) << "no faces before the first pass";
}

TEST(GridPicking, PicksUseTheFacesOfTheLastPass) {
    TenByOneByTen s;
    // The setter changes the origin at once, but the faces stay near x 0 until the next pass
    // rebuilds them from x 100 to 110.
    s.frame->SetOriginPos({100, 0, 0});
    PlaceCamera(*s.camera, {3.5f, 20, 7.2f}, LOOK_DOWN);
    EXPECT_TRUE(s.frame->InsertOfScreenPositionAndGridFrame(CENTRE)) << "old faces until the next pass";
    s.RunFrame();
    EXPECT_FALSE(s.frame->InsertOfScreenPositionAndGridFrame(CENTRE));
}

TEST(GridPicking, LineParallelToAFaceNeverHitsIt) {
    TenByOneByTen s;
    const GridFrame::Flat& top = *s.frame->Flats()[2];
    const Vec3 start{-5, 0.5f, 5};
    EXPECT_FALSE(GridFrame::InsertPointOfLineAndFlat(start, {1, 0, 0}, top)) << "exactly parallel";
    EXPECT_FALSE(GridFrame::InsertPointOfLineAndFlat(start, {1, 1e-8f, 0}, top)) << "nearly parallel";
    // The line must rise 0.5 at 0.1 per step, so it takes 5 steps: x goes from -5 to 0 and y
    // reaches 1, just on the face's border.
    const std::optional<Vec3> steep = GridFrame::InsertPointOfLineAndFlat(start, {1, 0.1f, 0}, top);
    ASSERT_TRUE(steep);
    ExpectNear(*steep, {0, 1, 5});
    // A face of zero area (a flat lattice's side) is never hit.
    FrameScene flat;
    flat.frame->SetSize({10, 0, 10});
    flat.RunFrame();
    // This line passes through (0, 0, 5), a point of the collapsed face, so the refusal comes from
    // the missing area and not from a miss.
    EXPECT_FALSE(GridFrame::InsertPointOfLineAndFlat({-5, 0, 5}, {1, 0, 0}, *flat.frame->Flats()[1]));
}

TEST(GridPicking, BordersCountAndAnEdgeGivesOnePointOnBothFaces) {
    TenByOneByTen s;
    // Exactly through the edge where face 1 (x = 0) meets face 2 (y = 1).
    const Vec3 start{-1, 2, 5};
    const Vec3 direction{1, -1, 0};
    // One step from (-1, 2, 5) along (1, -1, 0) lands on (0, 1, 5). These numbers are exact in
    // floating point, which allows plain equality below.
    const std::optional<Vec3> side = GridFrame::InsertPointOfLineAndFlat(start, direction, *s.frame->Flats()[1]);
    const std::optional<Vec3> top = GridFrame::InsertPointOfLineAndFlat(start, direction, *s.frame->Flats()[2]);
    ASSERT_TRUE(side);
    ASSERT_TRUE(top);
    EXPECT_EQ(*side, Vec3(0, 1, 5));
    EXPECT_EQ(*top, Vec3(0, 1, 5));
    // A corner belongs to all three faces that meet there.
    const Vec3 corner{10, 1, 10};
    // The line starts at (9, 2, 11) and reaches the corner (10, 1, 10) after one step. Each of the
    // three faces must count its own corner as inside.
    for (const int face : {0, 2, 4}) {
        EXPECT_TRUE(GridFrame::InsertPointOfLineAndFlat(corner + Vec3(-1, 1, 1), Vec3(1, -1, -1),
                                                        *s.frame->Flats()[face]))
            << "face " << face;
    }
    // From the camera, the pick through that edge gives cell 0,0,5.
    PlaceCamera(*s.camera, start, {45, 90, 0});
    const std::optional<Vec3> hit = s.frame->InsertOfScreenPositionAndGridFrame(CENTRE);
    ASSERT_TRUE(hit);
    ExpectNear(*hit, {0, 1, 5});
    EXPECT_EQ(s.frame->GetGridInfoOfPositionInGirdFrame(*hit, true)->ID(), "0,0,5");
}

TEST(GridPicking, CellOfAPositionWithAndWithoutClamping) {
    struct Case {
        Vec3 position;
        const char* clamped;
        const char* unclamped;  // null: outside
    };
    // Indexes are rounded down, not towards zero: -0.0001 gives -1 and is outside. The upper
    // border is outside too, as x 10 gives index 10 where 9 is the last. The row with 1e30 checks
    // values far beyond the range of an int.
    const Case cases[] = {
        {{10, 0.5f, 3.2f}, "9,0,3", nullptr},
        {{-0.0001f, 0.5f, 0.5f}, "0,0,0", nullptr},
        {{0, 0, 0}, "0,0,0", "0,0,0"},
        {{9.9999f, 0.9999f, 9.9999f}, "9,0,9", "9,0,9"},
        {{3.5f, 1, 7.2f}, "3,0,7", nullptr},
        {{-1e30f, 1e30f, 5}, "0,0,5", nullptr},
    };
    TenByOneByTen s;
    for (const Case& c : cases) {
        const std::shared_ptr<GridInfo> clamped = s.frame->GetGridInfoOfPositionInGirdFrame(c.position, true);
        ASSERT_TRUE(clamped);
        EXPECT_EQ(clamped->ID(), c.clamped);
        const std::shared_ptr<GridInfo> unclamped = s.frame->GetGridInfoOfPositionInGirdFrame(c.position, false);
        if (c.unclamped) {
            ASSERT_TRUE(unclamped) << c.clamped;
            EXPECT_EQ(unclamped->ID(), c.unclamped);
        } else {
            EXPECT_FALSE(unclamped) << c.clamped;
        }
    }
}

TEST(GridPicking, CellsCountFromTheCurrentOriginInTheirUnitLengths) {
    FrameScene s;
    s.frame->SetSize({3, 1, 1});
    s.frame->SetUnitLength({2, 2, 2});
    s.frame->SetOriginPos({1, 1, 1});
    for (const bool autoLimit : {true, false}) {
        // The origin is subtracted before dividing: (4.9 - 1) / 2 is 1.95, which gives index 1.
        // The position is inside the frame, so both modes must agree.
        const std::shared_ptr<GridInfo> cell = s.frame->GetGridInfoOfPositionInGirdFrame({4.9f, 1, 1}, autoLimit);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Index(), Vec3(1, 0, 0));
        EXPECT_EQ(cell->CoodOrgPos(), Vec3(1, 1, 1));
        EXPECT_EQ(cell->UnitLength(), Vec3(2, 2, 2));
    }
}

TEST(GridPicking, ZeroUnitLengthOrZeroSizeGivesADefinedCell) {
    FrameScene s;
    s.frame->SetSize({10, 1, 10});
    s.frame->SetUnitLength({0, 1, 0});
    // x: 0.5 / 0 is infinite, clamped to the last cell; z: 0 / 0 is NaN, 0.
    EXPECT_EQ(s.frame->GetGridInfoOfPositionInGirdFrame({0.5f, 0.5f, 0}, true)->ID(), "9,0,0");
    // -0.5 / 0 is minus infinity, which is clamped to the first cell.
    EXPECT_EQ(s.frame->GetGridInfoOfPositionInGirdFrame({-0.5f, 0.5f, 0}, true)->ID(), "0,0,0");
    EXPECT_FALSE(s.frame->GetGridInfoOfPositionInGirdFrame({0.5f, 0.5f, 0}, false));

    FrameScene flat;
    flat.frame->SetSize({10, 0, 10});
    // With no cells along y, clamping turns 0 and above into -1.
    EXPECT_EQ(flat.frame->GetGridInfoOfPositionInGirdFrame({1, 0.5f, 1}, true)->ID(), "1,-1,1");
    // A negative index is raised to 0 and is not then checked against the upper limit of -1, so
    // the position below gives 0 while the one above gives -1.
    EXPECT_EQ(flat.frame->GetGridInfoOfPositionInGirdFrame({1, -0.5f, 1}, true)->ID(), "1,0,1");
    // With a size of 0 along y no index is in range, so without clamping there is no cell, not
    // even at y 0.
    EXPECT_FALSE(flat.frame->GetGridInfoOfPositionInGirdFrame({1, 0, 1}, false));
}

}  // namespace
}  // namespace siteview
