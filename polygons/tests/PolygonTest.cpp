// Polygon: the prism mesh, the retry with reversed points, the refusals, the
// materials, the frame lines and the stepping aid.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "polygons/Polygon.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;
using Points = std::vector<Vec3>;

// Checks one polygon component from footprint to drawn frame. A test hands points and a height to
// SetPoints, then reads the resulting mesh, materials and log, or runs a frame and reads the line
// batch recorded for the camera. Expected values rest on a fixed layout: for n corners the bottom
// ring takes indices 0 to n-1 and the top ring n to 2n-1. Each test builds its own scene, so the
// log and the component start fresh. This square is the accepted winding, and its mirror below
// exercises the retry.
const Points SQUARE{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
// Holds the same corners back to front, so reversing it gives exactly SQUARE, point for point.
const Points CLOCKWISE_SQUARE{{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}};

struct PolygonScene {
    VirtualClock clock;
    Scene scene{clock};
    LogCapture log;
    LogSinkScope logScope{log};
    Polygon& polygon = scene.CreateObject("floor").AddComponent<Polygon>();

    // Frame reads entry 0 of the last frame, so a camera has to exist before any frame is run.
    PolygonScene() { scene.CreateObject("camera").AddComponent<Camera>().isMain = true; }

    const FrameDrawList& Frame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
        return scene.LastFrame().at(0);
    }

    // Points are taken by value because SetPoints may shorten the list it is given. The edit then
    // lands on this copy, and shared constants or temporaries can be passed.
    void Set(Points points, float height) { polygon.SetPoints(points, height); }
};

TEST(Polygon, SquarePrismHasTwoRingsOfVerticesAndSixtyIndicesInOrder) {
    PolygonScene s;
    s.Set(SQUARE, 3);
    ASSERT_TRUE(s.polygon.mesh);
    const Mesh& mesh = *s.polygon.mesh;
    EXPECT_EQ(mesh.Vertices(), (Points{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                       {0, 3, 0}, {1, 3, 0}, {1, 3, 1}, {0, 3, 1}}));
    // Corner i sits below corner i + 4. Each wall has four triangles, the last two being the first
    // two with their order reversed, so it faces both ways: 0, 4, 1 returns as 1, 4, 0. The total
    // is 6 + 6 + 4 * 12 = 60 indices, and the last wall wraps from corner 3 to corner 0.
    EXPECT_EQ(mesh.Triangles(), (std::vector<uint32_t>{
                                    0, 3, 1, 1, 3, 2,                          // bottom
                                    4, 7, 5, 5, 7, 6,                          // top
                                    0, 4, 1, 1, 4, 5, 5, 4, 1, 1, 4, 0,        // wall 0-1
                                    1, 5, 2, 2, 5, 6, 6, 5, 2, 2, 5, 1,        // wall 1-2
                                    2, 6, 3, 3, 6, 7, 7, 6, 3, 3, 6, 2,        // wall 2-3
                                    3, 7, 0, 0, 7, 4, 4, 7, 0, 0, 7, 3}));     // wall 3-0
    EXPECT_EQ(mesh.Normals().size(), 8u);
    EXPECT_EQ(mesh.GetBounds(), Bounds::FromMinMax({0, 0, 0}, {1, 3, 1}));
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:start analysis polygon triangulation",
                                     "I:end analysis polygon triangulation,tri arr size:6",
                                     "I:prepare triangulation data success"}));
}

TEST(Polygon, FirstSetPointsMakesTheRendererAndBothMaterials) {
    PolygonScene s;
    // Nothing is made when the component is added; the mesh and renderer appear with the first
    // footprint.
    EXPECT_FALSE(s.polygon.mesh);
    EXPECT_EQ(s.polygon.Object().GetComponent<MeshRenderer>(), nullptr);
    s.Set(SQUARE, 3);

    const auto* holder = s.polygon.Object().GetComponent<MeshHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mesh, s.polygon.mesh);
    const auto* renderer = s.polygon.Object().GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The renderer holds the fill material alone. The line material is used by the frame's line
    // batch instead.
    EXPECT_EQ(renderer->sharedMaterials, (std::vector<std::shared_ptr<Material>>{s.polygon.mat}));

    const Material& fill = *s.polygon.mat;
    EXPECT_EQ(&fill.GetShader(), &Shader::TransparentLit());
    EXPECT_EQ(fill.color, Color(1, 0.92156863f, 0.015686275f, 1));

    const Material& lines = *s.polygon.lineMaterial;
    EXPECT_EQ(&lines.GetShader(), &Shader::UnlitVertexColor());
    EXPECT_EQ(lines.hideFlags, 61);
    EXPECT_EQ(lines.GetInt(MaterialInt::SourceBlend), 5);
    EXPECT_EQ(lines.GetInt(MaterialInt::DestinationBlend), 10);
    EXPECT_EQ(lines.GetInt(MaterialInt::Cull), 0);
    EXPECT_EQ(lines.GetInt(MaterialInt::DepthWrite), 0);

    // A second footprint reuses the mesh, the materials and the renderer.
    const std::shared_ptr<Mesh> mesh = s.polygon.mesh;
    // The colour is changed before the second footprint so that a material made anew, with its
    // starting colour, would be noticed.
    s.polygon.SetPolygonColor({0.5f, 0.5f, 0.5f, 0.5f});
    // Three corners give two rings of three, hence the six vertices expected below in the same
    // mesh object.
    s.Set(Points{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, 1);
    EXPECT_EQ(s.polygon.mesh, mesh);
    EXPECT_EQ(mesh->Vertices().size(), 6u);
    EXPECT_EQ(s.polygon.mat->color, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(s.polygon.Object().GetComponentsInChildren<MeshRenderer>().size(), 1u);
}

TEST(Polygon, ClockwiseFootprintIsReversedAndKeptReversed) {
    PolygonScene s;
    s.Set(CLOCKWISE_SQUARE, 3);
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:start analysis polygon triangulation",
                                     "I:can't triangulation points,try reverse",
                                     "I:start analysis polygon triangulation",
                                     "I:end analysis polygon triangulation,tri arr size:6",
                                     "I:prepare triangulation data success"}));
    // The stored points stay in the reversed order, so they match the indices of the mesh and
    // later readers see the order that triangulated.
    EXPECT_EQ(s.polygon.points, SQUARE);
    EXPECT_EQ(s.polygon.mesh->Triangles().size(), 60u);
}

TEST(Polygon, ClosingDuplicateIsRemovedFromTheCallersList) {
    PolygonScene s;
    Points closed = SQUARE;
    closed.push_back(SQUARE.front());
    // This calls the component directly rather than through Set, whose by-value parameter would
    // hide the change made to the caller's list.
    s.polygon.SetPoints(closed, 3);
    EXPECT_EQ(closed, SQUARE);
    EXPECT_EQ(s.polygon.points, SQUARE);
    ASSERT_FALSE(s.log.Lines().empty());
    EXPECT_EQ(s.log.Tagged().front(), "I:first point equals last point,remove the last");
    EXPECT_EQ(s.polygon.mesh->Vertices().size(), 8u);
}

TEST(Polygon, RefusedFootprintsLogAndKeepThePreviousMesh) {
    struct Case {
        const char* name;
        Points points;
        Lines log;
        size_t pointsKept;
    };
    // A single point is its own first and last, so the duplicate rule removes it and none are
    // kept. Three points with a repeated end drop to two, which is below the minimum of three. The
    // collinear points pass both checks, fail in either direction and are still stored, although
    // the mesh does not follow them.
    const std::vector<Case> cases{
        {"third point repeats the first",
         {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}},
         {"I:first point equals last point,remove the last",
          "I:CalcVerticesAndTriangles,points and mesh cann't be null,point count must larger than 2"},
         2},
        {"one point", {{4, 0, 4}},
         {"I:first point equals last point,remove the last",
          "I:CalcVerticesAndTriangles,points and mesh cann't be null,point count must larger than 2"},
         0},
        {"no points", {}, {"I:CalcVerticesAndTriangles,points and mesh cann't be null,point count must larger than 2"}, 0},
        {"all on one line",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         {"I:start analysis polygon triangulation", "I:can't triangulation points,try reverse",
          "I:start analysis polygon triangulation", "I:still can't triangulation points,failed",
          "I:finally can't triangulation polygon points,stop draw polygon"},
         3},
    };
    for (const Case& c : cases) {
        PolygonScene s;
        // A valid footprint goes in first, so there is a mesh that the refused one could damage.
        s.Set(SQUARE, 3);
        const std::vector<Vec3> vertices = s.polygon.mesh->Vertices();
        const std::vector<uint32_t> triangles = s.polygon.mesh->Triangles();
        // Clearing here leaves just the lines of the refused call for the comparison.
        s.log.Clear();
        s.Set(c.points, 2);
        EXPECT_EQ(s.log.Tagged(), c.log) << c.name;
        EXPECT_EQ(s.polygon.points.size(), c.pointsKept) << c.name;
        EXPECT_EQ(s.polygon.mesh->Vertices(), vertices) << c.name;
        EXPECT_EQ(s.polygon.mesh->Triangles(), triangles) << c.name;
    }
}

TEST(Polygon, FrameIsThreeSegmentsPerCornerInTheFrameColour) {
    PolygonScene s;
    s.polygon.Object().transform.SetPosition({5, 1, -2});
    s.polygon.Object().transform.SetLocalScale({2, 2, 2});
    s.Set(Points{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, 3);
    s.polygon.SetFrameColor(Color::Blue());

    const FrameDrawList& frame = s.Frame();
    ASSERT_EQ(frame.lines.size(), 1u);
    const LineBatch& batch = frame.lines[0];
    EXPECT_EQ(batch.material, s.polygon.lineMaterial);
    // Placement is carried by the matrix alone. The vertices below therefore stay in the floor's
    // own coordinates, unaffected by the offset and the doubled scale.
    EXPECT_EQ(batch.model, Mat4::TRS({5, 1, -2}, Quat::Identity(), {2, 2, 2}));
    // Each corner adds its bottom edge, the upright at the next corner and its top edge, in that
    // order. Three corners with three segments of two ends make 18 vertices, and the last corner
    // wraps round to corner 0.
    const Points expected{
        {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}, {2, 3, 0},  // corner 0
        {2, 0, 0}, {0, 0, 2}, {0, 0, 2}, {0, 3, 2}, {2, 3, 0}, {0, 3, 2},  // corner 1
        {0, 0, 2}, {0, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 3, 2}, {0, 3, 0},  // corner 2
    };
    ASSERT_EQ(batch.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(batch.vertices[i].position, expected[i]) << i;
        EXPECT_EQ(batch.vertices[i].color, Color::Blue()) << i;
    }
}

TEST(Polygon, FrameMeshIsKeptUntilWhatItShowsChanges) {
    PolygonScene s;
    s.Set(SQUARE, 1);
    // The identity of the shared vertex data tells whether the frame was rebuilt: the same pointer
    // means it was reused, a different one that it was made again.
    const auto first = s.Frame().lines.at(0).vertices.Shared();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(s.Frame().lines.at(0).vertices.Shared(), first);
    // Moving the floor changes only the batch's matrix.
    s.polygon.Object().transform.SetPosition({0, 4, 0});
    EXPECT_EQ(s.Frame().lines.at(0).vertices.Shared(), first);

    struct Change {
        const char* label;
        void (*apply)(Polygon&);
        size_t segments;
        Vec3 firstTop;  // the far end of the first vertical edge
        Color color;
    };
    // The steps build on each other, so their order matters. Height 2 and green carry over into
    // the direct removal, which leaves three points and 9 segments; setting the square again
    // returns to 12 at height 5. Direct writes to the fields must be noticed as well as calls to
    // the setters.
    const Change changes[] = {
        {"height", [](Polygon& p) { p.height = 2; }, 12, {1, 2, 0}, Color::Red()},
        {"frame colour", [](Polygon& p) { p.frameColor = Color::Green(); }, 12, {1, 2, 0}, Color::Green()},
        {"points written directly", [](Polygon& p) { p.points.pop_back(); }, 9, {1, 2, 0}, Color::Green()},
        {"points set", [](Polygon& p) {
             Points square = SQUARE;
             p.SetPoints(square, 5);
         }, 12, {1, 5, 0}, Color::Green()},
        {"a point moved in place", [](Polygon& p) { p.points[1].x = 1.5f; }, 12, {1.5f, 5, 0}, Color::Green()},
    };
    auto previous = first;
    for (const Change& change : changes) {
        change.apply(s.polygon);
        const LineBatch& batch = s.Frame().lines.at(0);
        EXPECT_NE(batch.vertices.Shared(), previous) << change.label;
        EXPECT_EQ(batch.SegmentCount(), change.segments) << change.label;
        // Vertex 3 ends the second segment, the upright at corner 1. It shows the height and that
        // corner's x together, such as 1.5 and 5 after the last step.
        EXPECT_EQ(batch.vertices[3].position, change.firstTop) << change.label;
        EXPECT_EQ(batch.vertices[3].color, change.color) << change.label;
        // Each step is compared with the one before it, not with the first frame, so a step that
        // rebuilds nothing fails.
        previous = batch.vertices.Shared();
    }
}

TEST(Polygon, FrameFollowsItsPlacementThroughParentMovesWhileHiddenAndReparenting) {
    PolygonScene s;
    SceneObject& building = s.scene.CreateObject("building");
    SceneObject& other = s.scene.CreateObject("other");
    SceneObject& floor = s.polygon.Object();
    floor.SetParent(&building, false);
    floor.transform.SetLocalScale({2, 1, 2});
    s.Set(SQUARE, 1);
    s.Frame();
    // The expected matrix joins the floor's position to its local rotation and scale. Turning the
    // parent leaves those local parts alone, so the last step expects no turn in the frame's
    // matrix.
    auto expectModel = [&](const char* label) {
        const Transform& t = floor.transform;
        EXPECT_EQ(s.Frame().lines.at(0).model, Mat4::TRS(t.Position(), t.LocalRotation(), t.LocalScale())) << label;
    };

    // A frame runs while the floor is inactive and its parent has moved. A placement remembered
    // from before hiding would be out of date when the floor returns.
    floor.SetActive(false);
    building.transform.SetPosition({3, 0, 1});
    s.Frame();
    floor.SetActive(true);
    expectModel("building moved while the floor was hidden");
    other.transform.SetPosition({-5, 2, 0});
    floor.SetParent(&other, false);
    expectModel("floor moved under another parent");
    other.transform.SetEulerAngles({0, 90, 0});
    expectModel("new parent turned");
}

TEST(Polygon, FrameFollowsPointsThatDidNotTriangulateAndHidesWithShowFrame) {
    PolygonScene s;
    EXPECT_TRUE(s.Frame().lines.empty());  // nothing before the first footprint

    s.Set(Points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 1);
    // Three collinear points yield no triangles, yet the frame is drawn from the stored points: 3
    // * 3 = 9 segments.
    EXPECT_EQ(s.Frame().LineSegmentCount(), 9u);

    s.Set(SQUARE, 1);
    // Switching the frame off removes the lines but leaves the mesh with its 60 indices.
    s.polygon.showFrame = false;
    EXPECT_TRUE(s.Frame().lines.empty());
    EXPECT_EQ(s.polygon.mesh->Triangles().size(), 60u);

    s.polygon.showFrame = true;
    // The frame is switched back on first, so the empty result can come from the inactive object
    // and not from the flag.
    s.polygon.Object().SetActive(false);
    EXPECT_TRUE(s.Frame().lines.empty());
}

TEST(Polygon, ArrowKeysStepThroughTheFootprint) {
    PolygonScene s;
    s.Set(Points{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}}, 1);
    // One frame runs per press, so repeated presses of a key arrive as separate steps and not as
    // one.
    auto press = [&](KeyCode key, int times) {
        for (int i = 0; i < times; ++i) {
            s.scene.Feed().PressKey(key);
            s.Frame();
        }
    };
    press(KeyCode::RightArrow, 2);
    EXPECT_EQ(s.polygon.s, (Points{{0, 0, 0}, {2, 0, 0}}));
    // With the two presses above this makes five for three corners, so the surplus must change
    // nothing.
    press(KeyCode::RightArrow, 3);
    EXPECT_EQ(s.polygon.s, s.polygon.points);
    press(KeyCode::LeftArrow, 1);
    EXPECT_EQ(s.polygon.s, (Points{{0, 0, 0}, {2, 0, 0}}));
    // Two points remain here, so the last two of these four presses test the lower end.
    press(KeyCode::LeftArrow, 4);
    EXPECT_TRUE(s.polygon.s.empty());
}

}  // namespace
}  // namespace siteview
