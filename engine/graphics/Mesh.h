// Mesh: one triangle list — positions, optional per-vertex normals, texture
// coordinates and colours, triangle indices, and bounds. Plain data; every
// setter bumps Version so a rendering backend knows to re-upload.
//
// Normals, tangents, uv and colours are either empty or one per vertex; a
// backend uses (0,1,0), no normal mapping, (0,0) and white when one is absent
// or of the wrong length. A tangent's w (+1 or -1) gives the bitangent's side. A
// triangle's front face is the side from which its vertices run clockwise,
// as in the rest of the engine (left-handed, y up).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace siteview {

class Mesh {
public:
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<Vec3>& Normals() const { return normals_; }
    const std::vector<Vec4>& Tangents() const { return tangents_; }
    const std::vector<Vec2>& Uv() const { return uv_; }
    const std::vector<Color>& Colors() const { return colors_; }
    // Indices, three per triangle, every one below Vertices().size().
    const std::vector<uint32_t>& Triangles() const { return triangles_; }
    size_t TriangleCount() const { return triangles_.size() / 3; }

    // Set vertices before the triangles that use them. Setting vertices drops
    // the triangles that no longer fit them and makes the bounds stale.
    void SetVertices(std::vector<Vec3> vertices);
    // The same, for a caller that worked out the vertices' bounds (the box
    // RecalculateBounds would give) while making them.
    void SetVertices(std::vector<Vec3> vertices, const Bounds& bounds);
    // The positions to rewrite in place, for a mesh whose vertices move but
    // whose triangles stay: the count cannot change, so the triangles stay
    // valid. Bumps Version and makes the bounds stale when called.
    std::span<Vec3> EditVertices();
    void SetNormals(std::vector<Vec3> normals);
    void SetTangents(std::vector<Vec4> tangents);
    void SetUv(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> colors);
    // Triangles with an index out of range are dropped, as is a trailing
    // partial triangle.
    void SetTriangles(std::vector<uint32_t> triangles);
    // Removes everything: vertices, attributes, triangles and bounds.
    void Clear();

    // Smooth normals: each vertex gets the normalised sum of the normals of
    // the triangles using it, weighted by their area. Vertices touched only
    // by degenerate triangles (or none) get (0,1,0).
    void RecalculateNormals();
    // Tangents for normal mapping, MikkTSpace-style: per triangle, the
    // direction in which u grows, summed per vertex weighted by the
    // triangle's angle at it, made perpendicular to the vertex normal; w says
    // whether v grows along Cross(normal, tangent) (+1) or against it (-1).
    // Needs one normal and one uv per vertex; without them the mesh gets no
    // tangents. A vertex whose triangles give no direction (degenerate uv)
    // gets any tangent perpendicular to its normal.
    void RecalculateTangents();
    // The box enclosing the vertices (empty at the origin when there are
    // none). Non-finite positions are left out. GetBounds recalculates it
    // when the vertices changed since, so meshes rebuilt every frame pay for
    // it only when someone asks.
    void RecalculateBounds();
    const Bounds& GetBounds() const;

    uint64_t Version() const { return version_; }

private:
    void DropInvalidTriangles();
    void ComputeBounds() const;
    void Touch() { ++version_; }

    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec4> tangents_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
    mutable Bounds bounds_;
    mutable bool boundsStale_ = false;
    uint64_t version_ = 1;
};

}  // namespace siteview
