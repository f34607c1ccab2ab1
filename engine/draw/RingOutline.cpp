// RingOutline: building ring outlines and expanding a ring from one.
#include "engine/draw/RingOutline.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/math/Vec2.h"

namespace siteview {
namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// What a vertex takes, as the outline's uv holds it.
constexpr Vec2 CENTRE{0, 0};
// Each slice has two vertices at the inner radius, alike in position but not in colour; a single
// shared one would blend the two colours across the band.
constexpr Vec2 INNER_IN_INNER_COLOUR{1, 0};
constexpr Vec2 INNER_IN_OUTER_COLOUR{1, 1};
constexpr Vec2 OUTER{2, 1};

}  // namespace

std::shared_ptr<Mesh> MakeRingOutline(int slices) {
    auto outline = std::make_shared<Mesh>();
    // A negative count is treated as 0, which leaves the centre vertex and no triangles.
    const auto count = static_cast<size_t>(slices > 0 ? slices : 0);
    std::vector<Vec3> directions{{0, 0, 0}};
    std::vector<Vec2> picks{CENTRE};
    std::vector<uint32_t> triangles;
    directions.reserve(1 + 3 * count);
    picks.reserve(1 + 3 * count);
    triangles.reserve(9 * count);
    const float step = count > 0 ? 360.0f / static_cast<float>(count) : 0;
    for (size_t i = 0; i < count; ++i) {
        const float angle = step * static_cast<float>(i) * DEGREES_TO_RADIANS;
        const Vec3 direction{std::cos(angle), std::sin(angle), 0};
        // Slice i takes indices 3i + 1 to 3i + 3, after the centre at 0; the triangle indices
        // below rely on this order.
        directions.insert(directions.end(), {direction, direction, direction});
        picks.insert(picks.end(), {INNER_IN_INNER_COLOUR, INNER_IN_OUTER_COLOUR, OUTER});
    }
    // Slice j - 1 joined to slice j; the last slice joins slice 0.
    for (uint32_t j = 1; j <= count; ++j) {
        const uint32_t p = 3 * (j - 1);
        const uint32_t q = j == count ? 0 : 3 * j;
        // One disc triangle, then two for the band. With 4 slices, j = 1 gives p = 0 and q = 3, so
        // (0, 4, 1), (2, 5, 6) and (2, 6, 3). All three wind clockwise with y up, before the
        // ring's map is applied.
        triangles.insert(triangles.end(), {0, 1 + q, 1 + p, 2 + p, 2 + q, 3 + q, 2 + p, 3 + q, 3 + p});
    }
    outline->SetVertices(std::move(directions));
    outline->SetUv(std::move(picks));
    outline->SetTriangles(std::move(triangles));
    return outline;
}

void ExpandRing(const Mesh& outline, const RingInstance& ring, Mesh& mesh) {
    // The outline is read after this, so mesh must be a different object from outline.
    mesh.Clear();
    const std::vector<Vec3>& directions = outline.Vertices();
    const std::vector<Vec2>& picks = outline.Uv();
    std::vector<Vec3> vertices;
    std::vector<Color> colors;
    vertices.reserve(directions.size());
    colors.reserve(directions.size());
    for (size_t i = 0; i < directions.size(); ++i) {
        const Vec2 pick = i < picks.size() ? picks[i] : CENTRE;
        // The thresholds lie midway between the stored values 0, 1 and 2, so the choice does not
        // hang on exact float equality.
        const float radius = pick.x < 0.5f ? 0.0f : pick.x < 1.5f ? ring.innerRadius : ring.outerRadius;
        const float x = directions[i].x * radius;
        const float y = directions[i].y * radius;
        // With mapX (1, 0, 100), mapY (0, 1, 50) and radius 10, direction (1, 0) lands on pixel
        // (110, 50). Keep the brackets: grouping the sums differently can change the rounding.
        vertices.push_back({(ring.mapX.x * x + ring.mapX.y * y) + ring.mapX.z,
                            (ring.mapY.x * x + ring.mapY.y * y) + ring.mapY.z, 0});
        colors.push_back(pick.y < 0.5f ? ring.innerColor : ring.outerColor);
    }
    // Taken before the move below, after which the size of vertices can no longer be relied on.
    const size_t count = vertices.size();
    mesh.SetVertices(std::move(vertices));
    mesh.SetUv(std::vector<Vec2>(count));
    mesh.SetColors(std::move(colors));
    mesh.SetTriangles(outline.Triangles());
}

}  // namespace siteview
