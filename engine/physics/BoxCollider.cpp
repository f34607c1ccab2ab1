// BoxCollider: the world box of the transformed local box.
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/scene/Transform.h"

namespace siteview {

Bounds BoxCollider::WorldBounds() const {
    const Mat4 toWorld = GetTransform().LocalToWorldMatrix();
    const Vec3 half{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    // The enclosing box's half-size along each world axis is the sum of the
    // absolute projections of the three transformed half-axes.
    const Vec3 axisX = toWorld.MultiplyVector({half.x, 0, 0});
    const Vec3 axisY = toWorld.MultiplyVector({0, half.y, 0});
    const Vec3 axisZ = toWorld.MultiplyVector({0, 0, half.z});
    const Vec3 extents{std::fabs(axisX.x) + std::fabs(axisY.x) + std::fabs(axisZ.x),
                       std::fabs(axisX.y) + std::fabs(axisY.y) + std::fabs(axisZ.y),
                       std::fabs(axisX.z) + std::fabs(axisY.z) + std::fabs(axisZ.z)};
    Bounds bounds;
    bounds.center = toWorld.MultiplyPoint3x4(center);
    bounds.extents = extents;
    return bounds;
}

}  // namespace siteview
