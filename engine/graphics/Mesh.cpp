// Mesh: attribute storage, triangle validation, normals and bounds.
#include "engine/graphics/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace siteview {
namespace {

// Stores a mesh's attributes and keeps the version, the triangle list and the bounds in step as
// they change. Setters move their data in and bump the version; replacing vertices or triangles
// also filters out triangles that point past the vertices, which lets the normal calculation index
// positions unchecked. New positions without bounds only mark the box stale, and it is worked out
// on the next request. A vertex change leaves the normals as they were, so callers recalculate
// them once positions and triangles are both set.
struct Vec3d {
    double x = 0;
    double y = 0;
    double z = 0;
};

Vec3d ToDouble(const Vec3& v) { return {v.x, v.y, v.z}; }

// Twice the triangle's area, along its normal (front: clockwise vertices).
// Computed in double so that neither tiny nor huge float positions lose it.
Vec3d AreaNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3d p = ToDouble(a);
    const Vec3d q = ToDouble(b);
    const Vec3d r = ToDouble(c);
    // For a = (0,0,0), b = (0,0,1), c = (1,0,1), clockwise seen from above, u is (0,0,1) and v is
    // (1,0,1), which gives (0,1,0): upwards, with length 1 for an area of one half.
    const Vec3d u{q.x - p.x, q.y - p.y, q.z - p.z};
    const Vec3d v{r.x - p.x, r.y - p.y, r.z - p.z};
    // Left-handed: clockwise seen from the front gives u x v towards the viewer.
    return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

bool IsFinite(const Vec3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Mesh::SetVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    DropInvalidTriangles();
    boundsStale_ = true;
    Touch();
}

void Mesh::SetVertices(std::vector<Vec3> vertices, const Bounds& bounds) {
    // Must come before the bounds are stored, because the call marks them stale.
    SetVertices(std::move(vertices));
    bounds_ = bounds;
    boundsStale_ = false;
}

void Mesh::SetNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    Touch();
}

void Mesh::SetTangents(std::vector<Vec4> tangents) {
    tangents_ = std::move(tangents);
    Touch();
}

void Mesh::SetUv(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> triangles) {
    triangles_ = std::move(triangles);
    DropInvalidTriangles();
    Touch();
}

std::span<Vec3> Mesh::EditVertices() {
    // Staleness and version are set here, not when the span is written, so ask for a new span for
    // each round of edits.
    boundsStale_ = true;
    Touch();
    return vertices_;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = {};
    boundsStale_ = false;
    Touch();
}

void Mesh::DropInvalidTriangles() {
    const size_t vertexCount = vertices_.size();
    // Integer division cuts a partial triangle: 7 indices become 6.
    triangles_.resize(triangles_.size() / 3 * 3);
    // Most lists have no triangle to drop, which one pass the compiler
    // vectorises finds out.
    if (vertexCount > std::numeric_limits<uint32_t>::max()) return;
    // Past the return above the count fits in 32 bits, so the cast loses nothing; with more
    // vertices than that, no 32-bit index could be out of range.
    const auto limit = static_cast<uint32_t>(vertexCount);
    uint32_t outOfRange = 0;
    for (const uint32_t index : triangles_) outOfRange |= static_cast<uint32_t>(index >= limit);
    if (outOfRange == 0) return;
    // Compacts in place: kept never passes t, so no unread index is overwritten. With 4 vertices,
    // {0,1,2, 0,2,9, 0,2,3} becomes {0,1,2, 0,2,3}.
    size_t kept = 0;
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const uint32_t a = triangles_[t];
        const uint32_t b = triangles_[t + 1];
        const uint32_t c = triangles_[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
        triangles_[kept++] = a;
        triangles_[kept++] = b;
        triangles_[kept++] = c;
    }
    triangles_.resize(kept);
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3d> sums(vertices_.size());
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const uint32_t a = triangles_[t];
        const uint32_t b = triangles_[t + 1];
        const uint32_t c = triangles_[t + 2];
        const Vec3d normal = AreaNormal(vertices_[a], vertices_[b], vertices_[c]);
        // One NaN or infinite corner would otherwise spoil the sums of the triangle's other
        // vertices, and so the normals of its neighbours.
        if (!IsFinite(normal)) continue;
        for (const uint32_t corner : {a, b, c}) {
            sums[corner].x += normal.x;
            sums[corner].y += normal.y;
            sums[corner].z += normal.z;
        }
    }
    std::vector<Vec3> normals;
    normals.reserve(sums.size());
    for (const Vec3d& sum : sums) {
        const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y + sum.z * sum.z);
        // The sum is also zero where triangles facing opposite ways cancel out.
        if (length > 0 && std::isfinite(length)) {
            normals.push_back({static_cast<float>(sum.x / length), static_cast<float>(sum.y / length),
                               static_cast<float>(sum.z / length)});
        } else {
            normals.push_back(Vec3::Up());
        }
    }
    SetNormals(std::move(normals));
}

void Mesh::RecalculateBounds() { ComputeBounds(); }

void Mesh::ComputeBounds() const {
    constexpr float INF = std::numeric_limits<float>::infinity();
    Vec3 lo{INF, INF, INF};
    Vec3 hi{-INF, -INF, -INF};
    bool any = false;
    for (const Vec3& v : vertices_) {
        // An infinite position would stretch the box without limit.
        if (!v.IsFinite()) continue;
        any = true;
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds_ = any ? Bounds::FromMinMax(lo, hi) : Bounds{};
    boundsStale_ = false;
}

const Bounds& Mesh::GetBounds() const {
    if (boundsStale_) ComputeBounds();
    return bounds_;
}

}  // namespace siteview
