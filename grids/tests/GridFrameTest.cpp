// GridFrame: the line list, the lazy recalculation, the corners and faces,
// the size rules and the line drawing.
#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "grids/tests/GridScene.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;
using testing::FrameScene;

// Runs a GridFrame through whole render passes and judges it by the draw lists and the log lines
// it leaves. Setters only note a change, and the next pass that draws the frame rebuilds points,
// corners and faces, so tests set values first and then call RunFrame. Setters log too, which is
// why several tests clear the log between the two steps. RECALC is the pair of lines left by one
// rebuild of an untouched frame.
const Lines RECALC{"I:recalc grid,update frame", "I:grid calc finish,size:1,1,1"};

// Each of the y+1 levels has x+1 lines along z and z+1 along x, and (x+1)(z+1) verticals join the
// levels; every line takes two points. For 2,1,3 that is 2*(3+4) + 3*4 = 26 lines, or 52 points.
TEST(GridFrame, PointCountGrowsWithEveryCellEdge) {
    struct Case {
        Vec3 size;
        size_t points;
    };
    for (const Case c : {Case{{1, 1, 1}, 24}, Case{{2, 1, 3}, 52}, Case{{10, 5, 10}, 506}, Case{{10, 10, 10}, 726},
                         Case{{0, 0, 0}, 6}}) {
        FrameScene s;
        s.frame->SetSize(c.size);
        s.RunFrame();
        ASSERT_TRUE(s.frame->SegementPoints());
        EXPECT_EQ(s.frame->SegementPoints()->size(), c.points);
        // PointCount must agree with the list really built, because the size limit is judged by
        // that count.
        EXPECT_EQ(GridFrame::PointCount(s.frame->xSize, s.frame->ySize, s.frame->zSize), c.points);
    }
}

TEST(GridFrame, DefaultFrameDrawsTheTwelveEdgesOfOneBoxInBlue) {
    FrameScene s;
    // No list exists until the first pass has run.
    EXPECT_FALSE(s.frame->SegementPoints());
    const FrameDrawList& list = s.RunFrame();
    EXPECT_EQ(s.log.Tagged(), RECALC);
    ASSERT_EQ(list.lines.size(), 1u);
    const LineBatch& batch = list.lines[0];
    EXPECT_EQ(batch.SegmentCount(), 12u);
    EXPECT_EQ(batch.material, GridFrame::LineMaterial());
    for (const LineVertex& vertex : batch.vertices) {
        EXPECT_EQ(vertex.color, Color::Blue());
        for (const float component : {vertex.position.x, vertex.position.y, vertex.position.z}) {
            EXPECT_TRUE(component == 0 || component == 1);
        }
    }
    // The first lines of the bottom level run along z, then along x; the
    // verticals come last.
    EXPECT_EQ(batch.vertices[0].position, Vec3(0, 0, 0));
    // Vertices pair up as line ends, so 0 and 1 are the first line. Two lines along z fill 0 to 3,
    // which puts the first line along x at 4 and 5.
    EXPECT_EQ(batch.vertices[1].position, Vec3(0, 0, 1));
    EXPECT_EQ(batch.vertices[4].position, Vec3(0, 0, 0));
    EXPECT_EQ(batch.vertices[5].position, Vec3(1, 0, 0));
    EXPECT_EQ(batch.vertices[23].position, Vec3(1, 1, 1));
}

TEST(GridFrame, LineMaterialIsSharedAndBlendsWithoutDepthOrCulling) {
    const std::shared_ptr<const Material> material = GridFrame::LineMaterial();
    // Comparing pointers shows that a second call returns the same material, not an equal copy.
    EXPECT_EQ(material, GridFrame::LineMaterial());
    EXPECT_EQ(&material->GetShader(), &Shader::UnlitVertexColor());
    EXPECT_EQ(material->hideFlags, 61);
    EXPECT_EQ(material->GetInt(MaterialInt::SourceBlend), Material::BLEND_SOURCE_ALPHA);
    EXPECT_EQ(material->GetInt(MaterialInt::DestinationBlend), Material::BLEND_ONE_MINUS_SOURCE_ALPHA);
    EXPECT_EQ(material->GetInt(MaterialInt::Cull), Material::CULL_OFF);
    EXPECT_EQ(material->GetInt(MaterialInt::DepthWrite), 0);
}

TEST(GridFrame, LatticeStandsAtTheOriginWhateverTheObjectPlacement) {
    FrameScene s;
    s.frame->GetTransform().SetPosition({100, 100, 100});
    s.frame->SetOriginPos({5, 0, 5});
    s.frame->color = Color(1, 0, 0, 0.25f);
    const FrameDrawList& list = s.RunFrame();
    ASSERT_EQ(list.lines.size(), 1u);
    // The batch's model matrix carries the origin: (1,1,1) plus (5,0,5) gives (6,1,6). The
    // object's own position of 100 must not appear in it.
    EXPECT_EQ(list.lines[0].model.MultiplyPoint3x4({1, 1, 1}), Vec3(6, 1, 6));
    EXPECT_EQ(list.lines[0].vertices[0].color, Color(1, 0, 0, 0.25f));
}

TEST(GridFrame, RecalculatesAtMostOncePerRenderPass) {
    FrameScene s;
    s.RunFrame();
    s.log.Clear();
    s.RunFrame();
    EXPECT_EQ(s.log.Tagged(), Lines{}) << "nothing changed";

    s.frame->SetSize({2, 1, 1});
    s.frame->SetOriginPos({1, 0, 0});
    s.frame->SetUnitLength({1, 2, 1});
    // Cleared after the setters, so that only the rebuild is compared; three changes must lead to
    // one rebuild.
    s.log.Clear();
    s.RunFrame();
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:recalc grid,update frame", "I:grid calc finish,size:2,1,1"}));

    // An origin set twice to the same new value still recalculates; one set
    // to the current value does not.
    s.frame->SetOriginPos({3, 0, 0});
    // This call finds the value already in place, and must not cancel the rebuild the call before
    // it asked for.
    s.frame->SetOriginPos({3, 0, 0});
    s.log.Clear();
    s.RunFrame();
    // Two lines are one rebuild: its start and its finish.
    EXPECT_EQ(s.log.Tagged().size(), 2u);
    s.frame->SetOriginPos({3, 0, 0});
    s.log.Clear();
    s.RunFrame();
    EXPECT_EQ(s.log.Tagged(), Lines{});
}

TEST(GridFrame, LineMeshIsBuiltOncePerLatticeAndColour) {
    FrameScene s;
    Camera& second = s.scene.CreateObject("second").AddComponent<Camera>();
    second.depth = 1;
    // Returns the shared mesh itself, so the comparisons below are about identity, not equal
    // contents.
    auto meshOf = [](const FrameDrawList& list) { return list.lines.at(0).vertices.Shared(); };
    s.RunFrame();
    const auto first = meshOf(s.scene.LastFrame()[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(meshOf(s.scene.LastFrame()[1]), first) << "both cameras draw one mesh";
    s.RunFrame();
    EXPECT_EQ(meshOf(s.scene.LastFrame()[0]), first);

    s.frame->color = Color::Green();
    s.RunFrame();
    const auto recoloured = meshOf(s.scene.LastFrame()[0]);
    EXPECT_NE(recoloured, first);
    EXPECT_EQ(recoloured->Vertices()[0].color, Color::Green());
    // The old mesh is still held here and must stay blue, so recolouring has to make a new mesh
    // rather than write into this one.
    EXPECT_EQ(first->Vertices()[0].color, Color::Blue()) << "a mesh once made never changes";

    s.frame->SetSize({2, 1, 1});
    s.RunFrame();
    EXPECT_NE(meshOf(s.scene.LastFrame()[0]), recoloured);
    // Size 2,1,1 has 2*(3+2) + 3*2 = 16 lines.
    EXPECT_EQ(s.scene.LastFrame()[0].LineSegmentCount(), 16u);
}

TEST(GridFrame, SecondCameraOnlyDraws) {
    FrameScene s;
    Camera& second = s.scene.CreateObject("second").AddComponent<Camera>();
    second.depth = 1;
    s.RunFrame();
    // The log covers both cameras, so a rebuild for the second one would add two more lines.
    EXPECT_EQ(s.log.Tagged(), RECALC);
    ASSERT_EQ(s.scene.LastFrame().size(), 2u);
    EXPECT_EQ(s.scene.LastFrame()[1].LineSegmentCount(), 12u);
}

TEST(GridFrame, HiddenFrameKeepsChangesForItsFirstPassWhenShown) {
    FrameScene s;
    s.RunFrame();
    s.frame->Object().SetActive(false);
    // Set while hidden: the change must wait, with neither log lines nor drawing, until the frame
    // is shown again.
    s.frame->SetSize({2, 1, 3});
    s.log.Clear();
    EXPECT_EQ(s.RunFrame().LineSegmentCount(), 0u);
    EXPECT_EQ(s.log.Tagged(), (Lines{}));
    s.frame->Object().SetActive(true);
    EXPECT_EQ(s.RunFrame().LineSegmentCount(), 26u);
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:recalc grid,update frame", "I:grid calc finish,size:2,1,3"}));
}

TEST(GridFrame, SizeIsTruncatedAndNeverNegative) {
    FrameScene s;
    s.frame->SetSize({2.9f, 1, -0.4f});
    // Fractions are cut toward zero, so 2.9 becomes 2 and -0.4 becomes 0; whole negatives are
    // raised to 0.
    EXPECT_EQ(s.frame->Size(), Vec3(2, 1, 0));
    s.frame->SetSize({-3, 2, 1});
    EXPECT_EQ(s.frame->Size(), Vec3(0, 2, 1));
    s.RunFrame();
    // The set lines show the sizes as asked for, while the finish line shows the size in use.
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:set size:(2.9, 1.0, -0.4)", "I:set size:(-3.0, 2.0, 1.0)",
                                     "I:recalc grid,update frame", "I:grid calc finish,size:0,2,1"}));
    EXPECT_EQ(s.frame->SegementPoints()->size(), GridFrame::PointCount(0, 2, 1));
}

TEST(GridFrame, SizeTooLargeForTheLineListIsRefusedAndChangesNothing) {
    FrameScene s;
    s.frame->SetSize({2, 1, 3});
    s.RunFrame();
    s.log.Clear();
    // Six points above the limit (1 x 0 x 2796201 has exactly the limit);
    // 65535 cubed, whose count overflows 32 bits; and sizes that saturate.
    for (const Vec3 size : {Vec3{1, 0, 2796202}, Vec3{65535, 65535, 65535}, Vec3{3e9f, -3e9f, 1}}) {
        s.frame->SetSize(size);
    }
    s.RunFrame();
    // The refusal prints the converted integers before negatives are raised to 0, hence
    // -2147483648 for -3e9. No rebuild lines follow, since a refused size asks for none.
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:grid size too large,refused:1,0,2796202",
                                     "I:grid size too large,refused:65535,65535,65535",
                                     "I:grid size too large,refused:2147483647,-2147483648,1"}));
    EXPECT_EQ(s.frame->Size(), Vec3(2, 1, 3));
    EXPECT_EQ(s.frame->SegementPoints()->size(), 52u);

    // With x 1 and y 0 the count is 6z + 10, so 2796201 gives 16777216 and one more cell adds 6.
    EXPECT_EQ(GridFrame::PointCount(1, 0, 2796201), GridFrame::MAX_POINTS);
    EXPECT_EQ(GridFrame::PointCount(1, 0, 2796202), GridFrame::MAX_POINTS + 6);
    // The true count is above 2^64, so PointCount must stop at the largest value instead of
    // wrapping to a small one.
    EXPECT_EQ(GridFrame::PointCount(INT32_MAX, INT32_MAX, INT32_MAX), UINT64_MAX);
}

TEST(GridFrame, OversizedFieldsOnATemplateDrawNothingRatherThanAllocate) {
    FrameScene s;
    // Writing the fields directly skips the check in SetSize, so the rebuild has to check the size
    // again before it makes the list.
    s.frame->xSize = INT32_MAX;
    s.frame->zSize = INT32_MIN;
    s.RunFrame();
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:recalc grid,update frame",
                                     "I:grid size too large,refused:2147483647,1,-2147483648"}));
    ASSERT_TRUE(s.frame->SegementPoints());
    // The list exists but is empty, which differs from the absent list before a first pass.
    EXPECT_TRUE(s.frame->SegementPoints()->empty());
    s.log.Clear();
    s.RunFrame();
    EXPECT_EQ(s.log.Tagged(), Lines{}) << "refused once, not every frame";
}

TEST(GridFrame, UnitLengthIsLoggedInTheEngineTextForm) {
    FrameScene s;
    s.frame->SetUnitLength({2, 2, 2});
    EXPECT_EQ(s.frame->UnitLength(), Vec3(2, 2, 2));
    // No pass has run, so the setter's line stands alone; whole numbers keep one decimal.
    EXPECT_EQ(s.log.Tagged(), Lines{"I:set unit length:(2.0, 2.0, 2.0)"});
}

TEST(GridFrame, ZeroUnitLengthCollapsesTheLattice) {
    FrameScene s;
    s.frame->SetUnitLength({1, 0, 1});
    s.RunFrame();
    for (const Vec3& point : *s.frame->SegementPoints()) EXPECT_EQ(point.y, 0);
    // Corner 6 is the far one, (1,1,1) at unit length, and loses only its height.
    EXPECT_EQ(s.frame->Corners()[6], Vec3(1, 0, 1));
}

TEST(GridFrame, CornersAndFacesOfANonTrivialFrame) {
    FrameScene s;
    s.frame->SetSize({2, 1, 3});
    s.frame->SetUnitLength({1, 2, 1});
    s.frame->SetOriginPos({5, 0, 5});
    for (const std::optional<GridFrame::Flat>& flat : s.frame->Flats()) EXPECT_FALSE(flat);
    s.RunFrame();
    // Corners 0 to 3 go round the bottom and 4 to 7 lie above them in the same order. The far
    // values are 5 + 2*1 = 7, 0 + 1*2 = 2 and 5 + 3*1 = 8.
    const std::array<Vec3, 8> expected{Vec3{5, 0, 5}, {5, 0, 8}, {7, 0, 8}, {7, 0, 5},
                                       Vec3{5, 2, 5}, {5, 2, 8}, {7, 2, 8}, {7, 2, 5}};
    EXPECT_EQ(s.frame->Corners(), expected);

    // Each face lies in its plane: every corner has the plane's coordinate,
    // and the normal is across the plane.
    struct Plane {
        int axis;
        float value;
    };
    // Axis and coordinate for each face in the order of Flats(): high x, low x, top, bottom, high
    // z, low z.
    const Plane planes[6] = {{0, 7}, {0, 5}, {1, 2}, {1, 0}, {2, 8}, {2, 5}};
    auto component = [](const Vec3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    for (int face = 0; face < 6; ++face) {
        const std::optional<GridFrame::Flat>& flat = s.frame->Flats()[face];
        ASSERT_TRUE(flat);
        for (const Vec3& corner : {flat->t1, flat->t2, flat->t3, flat->t4}) {
            EXPECT_EQ(component(corner, planes[face].axis), planes[face].value) << "face " << face;
        }
        EXPECT_EQ(flat->anchorPos, flat->t1);
        // The four edge vectors lead round the face and back to the start, so they must cancel
        // out.
        EXPECT_EQ(flat->v1 + flat->v2 + flat->v1_ + flat->v2_, Vec3(0, 0, 0));
        EXPECT_EQ(flat->normalVector, Vec3::Cross(flat->v1, flat->v2));
        for (int other = 0; other < 3; ++other) {
            if (other == planes[face].axis) continue;
            EXPECT_EQ(component(flat->normalVector, other), 0) << "face " << face;
        }
    }
    // The top face: p5, p4, p7, p6.
    EXPECT_EQ(s.frame->Flats()[2]->t1, Vec3(5, 2, 8));
    EXPECT_EQ(s.frame->Flats()[2]->t3, Vec3(7, 2, 5));
}

}  // namespace
}  // namespace siteview
