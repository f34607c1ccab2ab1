// Help::PolygonUtil: triangulation of a simple footprint by ear clipping.
//
// The footprint lies in a horizontal plane: only x and z are read, y is
// ignored. The result refers to the input points by index, three per
// triangle, each written as (ear, its predecessor, its successor); the order
// of the triangles is fixed (new ears are cut first in, first out), so the
// same outline always gives the same list. A counter-clockwise outline (x
// right, z up) triangulates into clockwise triangles; a clockwise one usually
// fails, and callers retry with the points reversed.
//
// This is not a general mesher: no holes, no repair of self-intersecting or
// repeated points. Nothing is kept between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Vec3.h"

namespace Help {

class PolygonUtil {
public:
    PolygonUtil() = delete;

    // 3 * (n - 2) indices into points, or no value when the outline has fewer
    // than three points or runs out of ears. Logs its start and, on success,
    // the number of indices.
    static std::optional<std::vector<int32_t>> PolygonTriangulation(std::span<const siteview::Vec3> points);

    // a.x * b.z - a.z * b.x: the planar cross product in the x-z plane.
    static float FlatCross(const siteview::Vec3& a, const siteview::Vec3& b) { return a.x * b.z - a.z * b.x; }
};

}  // namespace Help
