// Instanced rings on a headless context: the same pixels as the rings'
// triangles drawn as one plain overlay mesh, one draw per run, and records
// re-uploaded when they change in place.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/draw/RingOutline.h"
#include "engine/graphics/Mesh.h"
#include "render/tests/GlTestSupport.h"

namespace siteview::testing {
namespace {

// Checks instanced drawing of rings against a reference built on the CPU from the same records.
// Site makes the records and their runs; Instanced hands them to the overlay as they are, while
// Expanded turns each run into one plain mesh in the same order. Both lists go through the same
// renderer and DifferingPixels compares the pictures exactly. Instanced shares the records rather
// than copying them, so a test can change them between frames.
constexpr int WIDTH = 96;
constexpr int HEIGHT = 64;

FrameDrawList ScreenList() {
    FrameDrawList list;
    list.viewportWidth = WIDTH;
    list.viewportHeight = HEIGHT;
    list.clearColor = Color(0.1f, 0.2f, 0.3f, 1);
    return list;
}

// A ring of the given radii standing at (x, y), scaled by scale and turned
// by the angle whose cosine and sine are given.
RingInstance Ring(float x, float y, float inner, float outer, Color innerColor, Color outerColor,
                  float scale = 1, float cosine = 1, float sine = 0) {
    // The first two parts are the rows of an affine map, with the position in the third column.
    // With cosine 0.8, sine 0.6 and scale 1, the point (10, 0) lands at (x + 8, y + 6).
    return {{scale * cosine, -scale * sine, x}, {scale * sine, scale * cosine, y}, inner, outer, innerColor,
            outerColor};
}

// Overlapping rings of three looks and two slice counts, half-transparent,
// some scaled and turned, on fractional pixel positions.
std::shared_ptr<RingInstances> Site(const std::shared_ptr<const Mesh>& many, const std::shared_ptr<const Mesh>& few) {
    auto site = std::make_shared<RingInstances>();
    site->rings = {Ring(20.5f, 30.25f, 4, 12, Color::White(), Color(0, 0, 1, 0.6f)),
                   Ring(28.3f, 33.7f, 6, 12, Color(1, 0.5f, 0, 1), Color(1, 0, 0, 0.5f)),
                   Ring(36.1f, 28.9f, 3, 9, Color::White(), Color(0, 0, 1, 0.6f), 1.5f),
                   Ring(60.75f, 31.5f, 5, 14, Color(0, 1, 0, 0.8f), Color(1, 1, 0, 1), 1, 0.8f, 0.6f),
                   Ring(70.2f, 40.6f, 2, 10, Color::White(), Color(0.5f, 0, 0.5f, 0.7f))};
    // A run is an outline, the first record and a count: rings 0 to 2, ring 3, ring 4. The last
    // cannot join the first although they share an outline, because ring 4 overlaps ring 3 and
    // blending depends on order.
    site->runs = {{many, 0, 3}, {few, 3, 1}, {many, 4, 1}};
    return site;
}

// The same rings as one plain mesh per run, as the overlay drew them before
// they were instanced.
FrameDrawList Expanded(const RingInstances& site) {
    FrameDrawList list = ScreenList();
    for (const RingRun& run : site.runs) {
        std::vector<Vec3> vertices;
        std::vector<Color> colors;
        std::vector<uint32_t> triangles;
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            Mesh ring;
            ExpandRing(*run.outline, site.rings[i], ring);
            // Taken before this ring's vertices are appended, as its indices start at 0 and must
            // be moved past the rings already in the mesh.
            const auto base = static_cast<uint32_t>(vertices.size());
            vertices.insert(vertices.end(), ring.Vertices().begin(), ring.Vertices().end());
            colors.insert(colors.end(), ring.Colors().begin(), ring.Colors().end());
            for (const uint32_t index : ring.Triangles()) triangles.push_back(base + index);
        }
        auto mesh = std::make_shared<Mesh>();
        // Counted before the move below, after which vertices no longer has a known size.
        const size_t count = vertices.size();
        mesh->SetVertices(std::move(vertices));
        mesh->SetUv(std::vector<Vec2>(count));
        mesh->SetColors(std::move(colors));
        mesh->SetTriangles(std::move(triangles));
        list.overlay.push_back({mesh, nullptr, Color::White()});
    }
    return list;
}

// Only rings is set; the draw has no mesh of its own.
FrameDrawList Instanced(std::shared_ptr<const RingInstances> site) {
    FrameDrawList list = ScreenList();
    OverlayDraw draw;
    draw.rings = std::move(site);
    list.overlay.push_back(draw);
    return list;
}

size_t DifferingPixels(const Picture& a, const Picture& b) {
    size_t differing = 0;
    // Four bytes a pixel, and a pixel counts once however many channels differ. Pixels beyond the
    // shorter picture are not counted, so equal sizes must be checked separately.
    for (size_t i = 0; i + 3 < a.pixels.size() && i + 3 < b.pixels.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (a.pixels[i + c] != b.pixels[i + c]) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

class RingInstancedGlTest : public GlTest {};

TEST_F(RingInstancedGlTest, InstancedRingsMatchTheirTrianglesDrawnPlainPixelForPixel) {
    const auto site = Site(MakeRingOutline(100), MakeRingOutline(7));
    const FrameDrawList plain = Expanded(*site);
    const Picture expected = Render(std::span(&plain, 1), WIDTH, HEIGHT);
    const FrameDrawList instanced = Instanced(site);
    const Picture actual = Render(std::span(&instanced, 1), WIDTH, HEIGHT);
    ASSERT_EQ(actual.pixels.size(), expected.pixels.size());
    // No tolerance: the blended overlaps and fractional edges must agree to the last bit.
    EXPECT_EQ(DifferingPixels(actual, expected), 0u);
    EXPECT_NE(actual.At(20, 30), Color(0.1f, 0.2f, 0.3f, 1)) << "the rings were drawn";
    EXPECT_EQ(GetRenderer().LastFrameStats().drawCalls, 3) << "one draw per run";
}

TEST_F(RingInstancedGlTest, RecordsChangedInPlaceAreDrawnAnew) {
    const auto site = Site(MakeRingOutline(100), MakeRingOutline(7));
    const FrameDrawList instanced = Instanced(site);
    const Picture before = Render(std::span(&instanced, 1), WIDTH, HEIGHT);
    // Moves the first ring from x 20.5 to 50.5.
    site->rings[0].mapX.z += 30;
    site->rings[0].outerColor = Color::Green();
    // The list still holds the same object, so its pointer cannot show that the records changed;
    // the version does.
    ++site->version;
    const Picture moved = Render(std::span(&instanced, 1), WIDTH, HEIGHT);
    // Built after the change, so the reference has the new position and colour.
    const FrameDrawList plain = Expanded(*site);
    EXPECT_EQ(DifferingPixels(moved, Render(std::span(&plain, 1), WIDTH, HEIGHT)), 0u);
    // Guards the match above, which would prove little if the change could not be seen.
    EXPECT_GT(DifferingPixels(moved, before), 0u);
}

TEST_F(RingInstancedGlTest, RunsOutsideTheRecordsOrWithoutAnOutlineDrawNothing) {
    auto site = std::make_shared<RingInstances>();
    site->rings = {Ring(48, 32, 4, 12, Color::White(), Color::Blue())};
    // With a single record, the first run starts past the end and the second reaches past it; the
    // third has no outline and the fourth one of zero slices. The second is dropped whole, though
    // its first record is valid.
    site->runs = {{MakeRingOutline(20), 1, 1}, {MakeRingOutline(20), 0, 2}, {nullptr, 0, 1}, {MakeRingOutline(0), 0, 1}};
    const FrameDrawList instanced = Instanced(site);
    const Picture picture = Render(std::span(&instanced, 1), WIDTH, HEIGHT);
    const FrameDrawList empty = ScreenList();
    EXPECT_EQ(DifferingPixels(picture, Render(std::span(&empty, 1), WIDTH, HEIGHT)), 0u);
}

}  // namespace
}  // namespace siteview::testing
