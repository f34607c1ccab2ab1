// Bounds: an axis-aligned box as a centre and half-size (extents), for mesh
// and collider bounds and ray picking. Boxes are closed: points on a face are
// inside. A box with a negative extent contains nothing.
#pragma once

#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"

namespace siteview {

struct Bounds {
    Vec3 center;
    Vec3 extents;

    constexpr Bounds() = default;
    // size is the full edge lengths; extents are half of them.
    constexpr Bounds(const Vec3& center_, const Vec3& size) : center(center_), extents(size * 0.5f) {}
    constexpr bool operator==(const Bounds&) const = default;

    static Bounds FromMinMax(const Vec3& min, const Vec3& max);

    constexpr Vec3 Size() const { return extents * 2.0f; }
    constexpr Vec3 Min() const { return center - extents; }
    constexpr Vec3 Max() const { return center + extents; }
    void SetMinMax(const Vec3& min, const Vec3& max);

    // Grows the box just enough to hold point (or other).
    void Encapsulate(const Vec3& point);
    void Encapsulate(const Bounds& other);

    bool Contains(const Vec3& point) const;

    // Slab test. On a hit, distance (when given) is how far along the ray the
    // box is entered, 0 when the origin is inside. Direction components of 0
    // are allowed; non-finite rays or boxes never hit.
    bool IntersectRay(const Ray& ray, float* distance = nullptr) const;
};

}  // namespace siteview
