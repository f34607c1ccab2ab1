// Plane: the points p with Dot(normal, p) + distance == 0, normal of unit
// length. Used for ground-plane picking; it is a value, not a scene object.
#pragma once

#include <cmath>

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace siteview {

struct Plane {
    Vec3 normal;
    float distance = 0;

    // Rays whose direction makes a dot product with the normal smaller than
    // this count as parallel to the plane.
    static constexpr float PARALLEL_EPSILON = 1e-6f;

    constexpr Plane() = default;
    // The plane through point facing normal (normalised here).
    Plane(const Vec3& normal_, const Vec3& point)
        : normal(normal_.Normalized()), distance(-Vec3::Dot(normal, point)) {}

    // Signed distance from point to the plane, positive on the normal's side.
    float GetDistanceToPoint(const Vec3& point) const { return Vec3::Dot(normal, point) + distance; }

    // Whether the ray meets the plane ahead of its origin; enter is the
    // distance along the ray to the meeting point. A ray parallel to the plane
    // gives false with enter 0; one pointing away gives false with enter
    // negative (the meeting point behind the origin).
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vec3::Dot(ray.direction, normal);
        const float toPlane = -GetDistanceToPoint(ray.origin);
        enter = 0;
        if (!(std::fabs(along) >= PARALLEL_EPSILON)) return false;
        const float t = toPlane / along;
        if (!std::isfinite(t)) return false;
        enter = t;
        return t > 0;
    }
};

}  // namespace siteview
