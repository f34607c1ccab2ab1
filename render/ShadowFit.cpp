// ShadowFit: the focus region, the sun's view of it and the casters before it.
#include "render/ShadowFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Shader.h"

namespace siteview {
namespace {

constexpr float HALF_OPAQUE = 0.5f;
// Lower limit for the region's width and height and for the depth margin. It keeps the texel size
// above zero when the region is edge-on to the sun, as the snapping divides by that size.
constexpr float SMALLEST_EXTENT = 1e-3f;

std::array<Vec3, 8> Corners(const Bounds& box) {
    const Vec3 lo = box.Min();
    const Vec3 hi = box.Max();
    return {Vec3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
            {lo.x, lo.y, hi.z},     {hi.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}};
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether some part of the box may lie inside the clip volume: false only
// when all its corners are beyond one of the six planes.
bool InView(const Bounds& box, const Mat4& viewProjection) {
    // Counted per plane, because corners outside different planes do not rule a box out: a large
    // box can have all eight outside and still fill the view. Comparing with w avoids a division
    // that corners behind the camera would upset.
    std::array<int, 6> outside{};
    for (const Vec3& corner : Corners(box)) {
        const Vec4 c = viewProjection * Vec4(corner, 1);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    return std::none_of(outside.begin(), outside.end(), [](int count) { return count == 8; });
}

// The world box of the view frustum between the near plane and view depth `depth`.
Bounds FrustumBox(const FrameDrawList& list, float depth) {
    // Turns the view depth into clip depth. The clamp ends the box at the far plane when the depth
    // lies beyond it, and a zero w, which cannot be divided by, takes the whole frustum.
    const Vec4 far = list.projection * Vec4(0, 0, depth, 1);
    const float farZ = far.w != 0 ? std::clamp(far.z / far.w, -1.0f, 1.0f) : 1.0f;
    const Mat4 toWorld = (list.projection * list.view).Inverse();
    Bounds box;
    bool first = true;
    for (const float z : {-1.0f, farZ}) {
        for (const float y : {-1.0f, 1.0f}) {
            for (const float x : {-1.0f, 1.0f}) {
                const Vec3 corner = toWorld.MultiplyPoint({x, y, z});
                if (first) {
                    box = Bounds(corner, Vec3::Zero());
                    first = false;
                } else {
                    box.Encapsulate(corner);
                }
            }
        }
    }
    return box;
}

std::optional<Bounds> Intersection(const Bounds& a, const Bounds& b) {
    const Vec3 lo{std::max(a.Min().x, b.Min().x), std::max(a.Min().y, b.Min().y), std::max(a.Min().z, b.Min().z)};
    const Vec3 hi{std::min(a.Max().x, b.Max().x), std::min(a.Max().y, b.Max().y), std::min(a.Max().z, b.Max().z)};
    // Strict comparisons let flat or merely touching boxes give a region without thickness: a
    // ground plane with y from 0 to 0 still counts.
    if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) return std::nullopt;
    return Bounds::FromMinMax(lo, hi);
}

// World to the sun's view: z along the direction sunlight travels.
Mat4 SunView(const Vec3& travel) {
    const Vec3 forward = travel.Normalized();
    // Near-vertical sunlight is almost parallel to the up axis, and their cross product would
    // shrink towards zero. Travel (0, -1, 0) therefore takes the right axis as helper.
    const Vec3 helper = std::fabs(forward.y) < 0.99f ? Vec3::Up() : Vec3::Right();
    const Vec3 right = Vec3::Cross(helper, forward).Normalized();
    const Vec3 up = Vec3::Cross(forward, right);
    // The view only rotates. Its origin stays at the world's, so the texel grid in FitSunShadow is
    // not anchored to the camera.
    Mat4 view = Mat4::Identity();
    const std::array<Vec3, 3> rows{right, up, forward};
    for (int row = 0; row < 3; ++row) {
        view(row, 0) = rows[static_cast<size_t>(row)].x;
        view(row, 1) = rows[static_cast<size_t>(row)].y;
        view(row, 2) = rows[static_cast<size_t>(row)].z;
    }
    return view;
}

// Starts inside out, so that the first finite point added sets both ends.
struct Extent {
    Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec3 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
            -std::numeric_limits<float>::max()};

    void Add(const Vec3& p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
};

Extent InSunView(const Bounds& box, const Mat4& sunView) {
    Extent extent;
    for (const Vec3& corner : Corners(box)) extent.Add(sunView.MultiplyPoint3x4(corner));
    return extent;
}

}  // namespace

bool CastsShadow(const Material* material) {
    if (material == nullptr) return true;
    switch (material->GetShader().Kind()) {
        case ShaderKind::StandardLit:
            // A depth-writing surface casts whatever its alpha; without depth writing, alpha 0.5
            // casts and 0.49 does not.
            if (material->GetInt(MaterialInt::DepthWrite) != 0) return true;
            return material->color.a >= HALF_OPAQUE;
        case ShaderKind::TransparentLit: return material->color.a >= HALF_OPAQUE;
        default: return false;
    }
}

bool ReceivesShadow(const Material* material) {
    if (material == nullptr) return true;
    const ShaderKind kind = material->GetShader().Kind();
    return kind == ShaderKind::StandardLit || kind == ShaderKind::TransparentLit;
}

std::optional<Bounds> WorldBounds(const MeshDraw& draw) {
    if (draw.mesh == nullptr || draw.mesh->Vertices().empty()) return std::nullopt;
    Extent extent;
    // Under a rotation any corner can become the new minimum or maximum, so all eight are moved.
    // The box may end up looser than the mesh.
    for (const Vec3& corner : Corners(draw.mesh->GetBounds())) extent.Add(draw.model.MultiplyPoint3x4(corner));
    if (!Finite(extent.lo) || !Finite(extent.hi)) return std::nullopt;
    return Bounds::FromMinMax(extent.lo, extent.hi);
}

std::optional<SunShadow> FitSunShadow(const FrameDrawList& list, int mapSize) {
    if (!list.lighting.shadows || mapSize <= 0) return std::nullopt;
    const Vec3 travel = list.lighting.sunDirection.Normalized();
    if (travel == Vec3::Zero() || !Finite(travel)) return std::nullopt;
    const Mat4 cameraViewProjection = list.projection * list.view;

    std::optional<Bounds> seen;
    float deepest = 0;
    std::vector<Bounds> casters;
    for (const MeshDraw& draw : list.meshes) {
        const std::optional<Bounds> box = WorldBounds(draw);
        if (!box) continue;
        // Gathered before the view test, since an object outside the camera's view can still throw
        // its shadow into it.
        if (CastsShadow(draw.material.get())) casters.push_back(*box);
        if (!InView(*box, cameraViewProjection)) continue;
        if (seen) {
            seen->Encapsulate(*box);
        } else {
            seen = box;
        }
        for (const Vec3& corner : Corners(*box)) deepest = std::max(deepest, list.view.MultiplyPoint3x4(corner).z);
    }
    if (!seen || casters.empty()) return std::nullopt;
    // If the deepest mesh in view ends at depth 120, the frustum is cut there; if it ends at 900,
    // the cut is at 600.
    const std::optional<Bounds> focus = Intersection(*seen, FrustumBox(list, std::min(deepest, MAX_SHADOW_DISTANCE)));
    if (!focus) return std::nullopt;

    const Mat4 sunView = SunView(travel);
    Extent extent = InSunView(*focus, sunView);
    float nearest = extent.lo.z;
    for (const Bounds& caster : casters) {
        const Extent seenBySun = InSunView(caster, sunView);
        // A caster matters when its footprint, seen from the sun, overlaps the region and it does
        // not start behind it. With the region at depths 10 to 50, an overlapping caster at -30 to
        // -20 pulls the near side to -30, while one at 60 to 70 is ignored. Only depth grows, so
        // distant casters cost no texel resolution.
        const bool overlaps = seenBySun.lo.x <= extent.hi.x && seenBySun.hi.x >= extent.lo.x &&
                              seenBySun.lo.y <= extent.hi.y && seenBySun.hi.y >= extent.lo.y &&
                              seenBySun.lo.z <= extent.hi.z;
        if (overlaps) nearest = std::min(nearest, seenBySun.lo.z);
    }
    const float width = std::max(extent.hi.x - extent.lo.x, SMALLEST_EXTENT);
    const float height = std::max(extent.hi.y - extent.lo.y, SMALLEST_EXTENT);
    // Whole texels, so that the map does not shimmer as the camera moves.
    const float texel = std::max(width, height) / static_cast<float>(mapSize);
    const float left = std::floor(extent.lo.x / texel) * texel;
    const float bottom = std::floor(extent.lo.y / texel) * texel;
    // The extra texel makes up for what rounding down took off the left side. With texel 0.5 and a
    // region from 3.3 to 7.3, left is 3.0 and nine texels reach 7.5; eight would stop at 7.0.
    const float right = left + std::ceil(width / texel + 1) * texel;
    const float top = bottom + std::ceil(height / texel + 1) * texel;
    // One hundredth of the depth range, so 2 for a range of 200. It keeps surfaces at either end
    // off the clip planes and the two planes apart when the range is zero.
    const float depthMargin = std::max((extent.hi.z - nearest) * 0.01f, SMALLEST_EXTENT);
    SunShadow shadow;
    shadow.viewProjection =
        Mat4::Orthographic(left, right, bottom, top, nearest - depthMargin, extent.hi.z + depthMargin) * sunView;
    shadow.texelSize = texel;
    if (shadow.viewProjection == Mat4::Zero()) return std::nullopt;
    return shadow;
}

}  // namespace siteview
