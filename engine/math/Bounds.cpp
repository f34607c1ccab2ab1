// Bounds: corner arithmetic, containment and the ray slab test.
#include "engine/math/Bounds.h"

#include <algorithm>
#include <limits>

namespace siteview {
namespace {

Vec3 ComponentMin(const Vec3& a, const Vec3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vec3 ComponentMax(const Vec3& a, const Vec3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

}  // namespace

Bounds Bounds::FromMinMax(const Vec3& min, const Vec3& max) {
    Bounds b;
    b.SetMinMax(min, max);
    return b;
}

void Bounds::SetMinMax(const Vec3& min, const Vec3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Vec3& point) { SetMinMax(ComponentMin(Min(), point), ComponentMax(Max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.Min());
    Encapsulate(other.Max());
}

bool Bounds::Contains(const Vec3& point) const {
    const Vec3 lo = Min();
    const Vec3 hi = Max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::IntersectRay(const Ray& ray, float* distance) const {
    if (!ray.origin.IsFinite() || !ray.direction.IsFinite() || !center.IsFinite() || !extents.IsFinite()) return false;
    if (extents.x < 0 || extents.y < 0 || extents.z < 0) return false;
    const Vec3 lo = Min();
    const Vec3 hi = Max();
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float direction[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float low[3] = {lo.x, lo.y, lo.z};
    const float high[3] = {hi.x, hi.y, hi.z};
    float enter = 0;  // the ray starts at its origin: nothing behind it counts
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 0) {
            // Parallel to this slab: inside it for the whole ray, or never.
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return false;
            continue;
        }
        // Both quotients have a finite numerator and a non-zero divisor: at
        // worst they overflow to an infinity, never NaN.
        const float t1 = (low[axis] - origin[axis]) / direction[axis];
        const float t2 = (high[axis] - origin[axis]) / direction[axis];
        enter = std::max(enter, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
        if (enter > exit) return false;
    }
    if (distance) *distance = enter;
    return true;
}

}  // namespace siteview
