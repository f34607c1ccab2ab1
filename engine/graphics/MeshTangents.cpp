// Mesh::RecalculateTangents: tangent frames from positions, normals and uv.
#include <cmath>

#include "engine/graphics/Mesh.h"

namespace siteview {
namespace {

// Builds one tangent per vertex in two passes. The first solves each triangle for the directions
// in which u and v grow and adds them to its corners, weighted by the corner angle; the second
// makes each u sum perpendicular to the normal and uses the v sum only to choose the sign in w.
// Normals and uv must be up to date beforehand, since later changes to them do not refresh the
// tangents.
constexpr float SMALLEST_UV_AREA = 1e-12f;

// The angle of the triangle at corner a, between the edges to b and c.
float CornerAngle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 toB = (b - a).Normalized();
    const Vec3 toC = (c - a).Normalized();
    const float cosine = Vec3::Dot(toB, toC);
    // Rounding can push the cosine just past 1, where acos gives NaN. A NaN cosine passes through
    // the clamp and is left for the caller to skip.
    return std::acos(cosine < -1 ? -1 : cosine > 1 ? 1 : cosine);
}

// Some unit vector perpendicular to the unit vector n.
Vec3 AnyPerpendicular(const Vec3& n) {
    // The helper must not be parallel to n, or the cross product vanishes: for n = (1,0,0), Right
    // would give zero, so Up is used.
    const Vec3 helper = std::fabs(n.x) < 0.9f ? Vec3::Right() : Vec3::Up();
    return Vec3::Cross(helper, n).Normalized();
}

}  // namespace

void Mesh::RecalculateTangents() {
    const size_t count = vertices_.size();
    if (normals_.size() != count || uv_.size() != count || count == 0) {
        SetTangents({});
        return;
    }
    std::vector<Vec3> uDirections(count);
    std::vector<Vec3> vDirections(count);
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const uint32_t corners[3] = {triangles_[t], triangles_[t + 1], triangles_[t + 2]};
        const Vec3& p0 = vertices_[corners[0]];
        const Vec3 edge1 = vertices_[corners[1]] - p0;
        const Vec3 edge2 = vertices_[corners[2]] - p0;
        const Vec2 uv0 = uv_[corners[0]];
        const float du1 = uv_[corners[1]].x - uv0.x;
        const float dv1 = uv_[corners[1]].y - uv0.y;
        const float du2 = uv_[corners[2]].x - uv0.x;
        const float dv2 = uv_[corners[2]].y - uv0.y;
        const float uvArea = du1 * dv2 - du2 * dv1;
        // Written as a negated comparison so that a NaN area is skipped too.
        if (!(std::fabs(uvArea) > SMALLEST_UV_AREA)) continue;
        // Solves edge = du * U + dv * V for both edges. Dividing by the signed area before
        // normalising keeps the direction right for mirrored uv, where the area is negative.
        const Vec3 uDirection = ((edge1 * dv2 - edge2 * dv1) / uvArea).Normalized();
        const Vec3 vDirection = ((edge2 * du1 - edge1 * du2) / uvArea).Normalized();
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t at = corners[corner];
            const float angle = CornerAngle(vertices_[at], vertices_[corners[(corner + 1) % 3]],
                                            vertices_[corners[(corner + 2) % 3]]);
            if (!std::isfinite(angle)) continue;
            uDirections[at] += uDirection * angle;
            vDirections[at] += vDirection * angle;
        }
    }
    std::vector<Vec4> tangents(count);
    for (size_t i = 0; i < count; ++i) {
        Vec3 normal = normals_[i].Normalized();
        if (normal == Vec3::Zero()) normal = Vec3::Up();
        Vec3 tangent = (uDirections[i] - normal * Vec3::Dot(normal, uDirections[i])).Normalized();
        // Catches vertices without a usable triangle and sums that are parallel to the normal.
        if (tangent == Vec3::Zero() || !std::isfinite(tangent.x + tangent.y + tangent.z)) {
            tangent = AnyPerpendicular(normal);
        }
        // With normal (0,1,0), tangent (1,0,0) and v growing along (0,0,1), the cross product is
        // (0,0,-1), so w is -1. A zero dot product gives +1.
        const float side = Vec3::Dot(Vec3::Cross(normal, tangent), vDirections[i]) < 0 ? -1.0f : 1.0f;
        tangents[i] = {tangent, side};
    }
    SetTangents(std::move(tangents));
}

}  // namespace siteview
