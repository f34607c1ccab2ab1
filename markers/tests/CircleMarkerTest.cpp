// CircleMarker: the ring mesh, its size, its place on the screen and its
// instanced draw through the overlay's ring layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/ui/OverlaySpace.h"
#include "engine/ui/UiRect.h"
#include "markers/CircleMarker.h"
#include "engine/ui/OverlayBatch.h"
#include "engine/ui/OverlayRingLayer.h"
#include "markers/tests/MarkerFixture.h"

namespace siteview {
namespace {

using testing::MarkerFixture;

// Sets up a ring template and copies of it on the canvas for the tests below. Some tests read the
// mesh a ring builds, or its instance record, without drawing a frame. The others place rings with
// SetRealPos, run the frames and then inspect the ring runs in the last draw list.
struct RingFixture : MarkerFixture {
    // The base fixture is constructed before this member, so its scene is ready for the template.
    CircleMarker& ringTemplate = MakeRingTemplate(scene);

    CircleMarker& NewRing() { return *scene.Instantiate(ringTemplate.Object(), canvas).GetComponent<CircleMarker>(); }
};

// The ring in its own frame, as the graphic builds it.
Mesh MeshOf(CircleMarker& ring) {
    Mesh mesh;
    ring.PopulateMesh(mesh);
    return mesh;
}

// The sides x and y come from sines and cosines and get a small tolerance, while z has to match
// exactly. Each message prints the other coordinate to tell which point failed.
void ExpectAt(const Vec3& point, float x, float y, float z = 0) {
    EXPECT_NEAR(point.x, x, 1e-4) << "y " << point.y;
    EXPECT_NEAR(point.y, y, 1e-4) << "x " << point.x;
    EXPECT_EQ(point.z, z);
}

TEST(CircleMarker, FourSlicesMakeADiscAndARingWithAHardEdge) {
    RingFixture f;
    CircleMarker& ring = f.NewRing();
    ring.sliceCount = 4;
    ring.innerRatio = 0.5f;
    ring.innerColor = Color::White();
    ring.outerColor = Color::Blue();
    ring.SetRadius(10);
    const Mesh mesh = MeshOf(ring);

    // One centre and three vertices for each of 4 slices make 1 + 3 * 4 = 13, and three triangles
    // per slice make 12.
    ASSERT_EQ(mesh.Vertices().size(), 13u);
    ASSERT_EQ(mesh.TriangleCount(), 12u);
    ExpectAt(mesh.Vertices()[0], 0, 0);
    const float outer[4][2] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    // Each slice has two vertices at the inner radius, 10 * 0.5 = 5, and one on the rim. The
    // doubled point carries the inner colour once and the outer colour once, so the colours meet
    // without blending.
    for (int i = 0; i < 4; ++i) {
        ExpectAt(mesh.Vertices()[1 + 3 * i], outer[i][0] / 2, outer[i][1] / 2);
        ExpectAt(mesh.Vertices()[2 + 3 * i], outer[i][0] / 2, outer[i][1] / 2);
        ExpectAt(mesh.Vertices()[3 + 3 * i], outer[i][0], outer[i][1]);
        EXPECT_EQ(mesh.Colors()[1 + 3 * i], Color::White());
        EXPECT_EQ(mesh.Colors()[2 + 3 * i], Color::Blue());
        EXPECT_EQ(mesh.Colors()[3 + 3 * i], Color::Blue());
    }
    EXPECT_EQ(mesh.Colors()[0], Color::White());
    const std::vector<uint32_t>& triangles = mesh.Triangles();
    // The first slice uses vertices 1 to 3 and the next one's 4 to 6: one triangle from the
    // centre, then two for the band.
    EXPECT_EQ(std::vector<uint32_t>(triangles.begin(), triangles.begin() + 9),
              (std::vector<uint32_t>{0, 4, 1, 2, 5, 6, 2, 6, 3}));
    // The last slice closes the circle by going back to vertices 1 to 3 instead of adding a fifth
    // set.
    EXPECT_EQ(std::vector<uint32_t>(triangles.end() - 9, triangles.end()),
              (std::vector<uint32_t>{0, 1, 10, 11, 2, 3, 11, 3, 12}));
    EXPECT_EQ(mesh.Uv(), std::vector<Vec2>(13));
}

TEST(CircleMarker, SliceCountsOfNoneOrTooManyStayBounded) {
    struct Case {
        int sliceCount;
        size_t vertices;
    };
    // Zero and negative counts leave just the centre vertex, one slice gives 1 + 3 = 4, and a huge
    // count is held at the maximum before it can size the mesh.
    const Case cases[] = {{0, 1}, {-7, 1}, {1, 4}, {2000000000, 1 + 3 * CircleMarker::MAX_SLICE_COUNT}};
    RingFixture f;
    CircleMarker& ring = f.NewRing();
    ring.SetRadius(10);
    for (const Case& c : cases) {
        ring.sliceCount = c.sliceCount;
        const Mesh mesh = MeshOf(ring);
        EXPECT_EQ(mesh.Vertices().size(), c.vertices) << c.sliceCount;
        // The integer division strips the centre vertex: 4 / 3 * 3 = 3 triangles for one slice,
        // and 1 / 3 * 3 = 0 for none.
        EXPECT_EQ(mesh.TriangleCount(), c.vertices / 3 * 3) << c.sliceCount;
    }
}

TEST(CircleMarker, TheRatioDecidesHowMuchOfTheDiscIsInner) {
    RingFixture f;
    CircleMarker& ring = f.NewRing();
    ring.sliceCount = 8;
    ring.SetRadius(10);
    // At ratio 1 the inner edge lies on the rim and the outer band has no width. At ratio 0,
    // further down, the inner vertices fall onto the centre.
    ring.innerRatio = 1;
    const Mesh full = MeshOf(ring);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(full.Vertices()[2 + 3 * i], full.Vertices()[3 + 3 * i]);
    ring.innerRatio = 0;
    const Mesh none = MeshOf(ring);
    for (int i = 0; i < 8; ++i) ExpectAt(none.Vertices()[1 + 3 * i], 0, 0);
}

TEST(CircleMarker, TheOuterRadiusIsHalfTheSmallerSideAndColoursAre8Bit) {
    RingFixture f;
    CircleMarker& ring = f.NewRing();
    ring.sliceCount = 4;
    ring.innerColor = {0.5f, 0.2f, 1.7f, -1};
    ring.Object().GetComponent<UiRect>()->SetSize({40, 20});
    const Mesh mesh = MeshOf(ring);
    // Half the smaller side of 40 by 20 is 10.
    ExpectAt(mesh.Vertices()[3], 10, 0);
    // 0.5 * 255 = 127.5 rounds up to 128 and 0.2 * 255 is 51, while 1.7 and -1 are clamped to 1
    // and 0.
    EXPECT_EQ(mesh.Colors()[0], Color(128 / 255.0f, 51 / 255.0f, 1, 0));

    ring.SetRadius(7);
    EXPECT_EQ(ring.Radius(), 7);
    EXPECT_EQ(ring.Object().GetComponent<UiRect>()->Size(), Vec2(14, 14));
}

// Every channel rounds to the nearest of the 256 levels, halves away from
// zero, as std::round would: over a sweep of floats and the halfway points.
TEST(CircleMarker, RecordColoursRoundToTheNearest8BitLevel) {
    RingFixture f;
    CircleMarker& ring = f.NewRing();
    const Mat4 own = Mat4::Identity();
    std::vector<float> channels = {0.0f, 1.0f, -0.0f, 0.5f / 255, 254.5f / 255, -3.0f, 7.0f};
    for (int level = 0; level < 255; ++level) {
        const float half = (static_cast<float>(level) + 0.5f) / 255.0f;
        // A halfway value and its nearest float on either side are where a wrong rounding would
        // show first.
        channels.insert(channels.end(), {half, std::nextafter(half, 0.0f), std::nextafter(half, 1.0f)});
    }
    // Stepping through the bit patterns of the floats from 0 to 1 visits the tiny values too,
    // which an even numeric step would miss.
    for (uint32_t bits = 0; bits <= std::bit_cast<uint32_t>(1.0f); bits += 997) {
        channels.push_back(std::bit_cast<float>(bits));
    }
    // Failures are counted and checked once, as the sweep has about a million channels.
    size_t wrong = 0;
    for (const float channel : channels) {
        ring.innerColor = {channel, 0, 0, 1};
        const float expected = std::round(std::clamp(channel, 0.0f, 1.0f) * 255.0f) / 255.0f;
        if (ring.Instance(own).innerColor.r != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    // NaN has its own check because it compares unequal even to itself and would always count as
    // wrong above.
    ring.innerColor = {std::nanf(""), 0, 0, 1};
    EXPECT_TRUE(std::isnan(ring.Instance(own).innerColor.r));
}

TEST(CircleMarker, RingsOfOneSliceCountShareOneOutline) {
    RingFixture f;
    CircleMarker& a = f.NewRing();
    CircleMarker& b = f.NewRing();
    a.SetRealPos({-1, 0, 20});
    // Colours, ratio and size are the ring's own record, not its outline.
    b.innerColor = Color::Red();
    b.innerRatio = 0.7f;
    b.SetRadius(30);
    b.SetRealPos({1, 0, 20});
    f.Frames();
    const RingInstances& drawn = *f.LastList().overlay.at(0).rings;
    ASSERT_EQ(drawn.runs.size(), 1u);
    EXPECT_EQ(drawn.rings.size(), 2u);
    const auto shared = drawn.runs[0].outline;

    // Another slice count needs another outline, so the two rings fall into two runs, the second
    // with 3 * 7 = 21 triangles. The first ring keeps its outline throughout.
    b.sliceCount = 7;
    b.SetRealPos({1, 0, 20});
    f.Frames();
    ASSERT_EQ(drawn.runs.size(), 2u);
    EXPECT_EQ(drawn.runs[0].outline, shared);
    EXPECT_EQ(drawn.runs[1].outline->TriangleCount(), 3u * 7);

    b.sliceCount = a.sliceCount;
    b.SetRealPos({1, 0, 20});
    f.Frames();
    ASSERT_EQ(drawn.runs.size(), 1u);
    EXPECT_EQ(drawn.runs[0].outline, shared);
}

TEST(CircleMarker, OutlinesOfSliceCountsNoLongerDrawnAreDropped) {
    RingFixture f;
    CircleMarker& ring = f.NewRing();
    for (int slices = 1; slices <= 40; ++slices) {
        ring.sliceCount = slices;
        ring.SetRealPos({0, 0, 20});
        f.Frames();
    }
    const OverlayRingLayer& layer = f.canvas->GetComponent<OverlayBatch>()->Rings();
    // Forty slice counts were drawn one after another, so a small bound shows that old outlines do
    // not pile up.
    EXPECT_LE(layer.OutlineCount(), 9u);
    EXPECT_EQ(f.LastList().overlay.at(0).rings->runs.at(0).outline->TriangleCount(), 3u * 40);
}

TEST(CircleMarker, FollowsItsWorldPointAndHidesWhileItIsBehindTheCamera) {
    RingFixture f;
    CircleMarker& ring = f.NewRing();
    ring.SetRealPos({1, 2, 10});
    const Vec3 placed = ScreenPositionOf(ring.Object());
    // The expected place fits a screen centre of (100, 100) and 100 pixels per unit at distance 1:
    // 100 + 100 * 1 / 10 = 110 and 100 + 100 * 2 / 10 = 120.
    ExpectAt(placed, 110, 120, 10);  // at once, before any frame, the depth as z
    f.Frames();
    EXPECT_EQ(f.LastList().overlay.size(), 1u);

    ring.SetRealPos({1, 2, -10});
    f.Frames();
    EXPECT_FALSE(ring.IsInFront());
    // Behind the camera the ring keeps its last place and is merely left out of the draw list.
    EXPECT_EQ(ScreenPositionOf(ring.Object()), placed);
    EXPECT_TRUE(f.LastList().overlay.empty());

    // Half a turn about the vertical axis brings the point at z -10 in front, so a moving camera
    // alone must bring the ring back.
    f.camera->GetTransform().SetEulerAngles({0, 180, 0});
    f.Frames();
    EXPECT_TRUE(ring.IsInFront());
    EXPECT_EQ(f.LastList().overlay.size(), 1u);
}

// Rings are one instanced draw whatever their looks; consecutive rings of
// one slice count are one run, in the order the rings were made.
TEST(CircleMarker, ManyRingsAreOneDraw) {
    RingFixture f;
    std::vector<CircleMarker*> rings;
    for (int i = 0; i < 50; ++i) {
        CircleMarker& ring = f.NewRing();
        // Colours alternate to show that they do not split the draw; ring 1 is therefore red.
        ring.outerColor = i % 2 == 0 ? Color::Blue() : Color::Red();
        ring.SetRealPos({static_cast<float>(i % 10) - 5, 0, 20});
        rings.push_back(&ring);
    }
    f.Frames();
    ASSERT_EQ(f.LastList().overlay.size(), 1u);
    const RingInstances& drawn = *f.LastList().overlay[0].rings;
    EXPECT_EQ(drawn.rings.size(), 50u);
    ASSERT_EQ(drawn.runs.size(), 1u);
    EXPECT_EQ(drawn.runs[0].outline->TriangleCount(), 3u * RingLook::SLICE_COUNT);
    EXPECT_EQ(drawn.rings[1].outerColor, Color::Red());

    rings[20]->sliceCount = 5;
    rings[20]->SetRealPos({0, 0, 20});
    f.Frames();
    const RingInstances& split = *f.LastList().overlay.at(0).rings;
    // The changed ring cuts the run in three: rings 0 to 19, ring 20 alone with 3 * 5 = 15
    // triangles, and rings 21 to 49. The outer two runs still share one outline.
    ASSERT_EQ(split.runs.size(), 3u);
    EXPECT_EQ(split.runs[0].count, 20u);
    EXPECT_EQ(split.runs[1].count, 1u);
    EXPECT_EQ(split.runs[1].outline->TriangleCount(), 15u);
    EXPECT_EQ(split.runs[2].first, 21u);
    EXPECT_EQ(split.runs[2].outline, split.runs[0].outline);
}

}  // namespace
}  // namespace siteview
