// Vec4: four 32-bit floats, used for homogeneous (clip-space) coordinates
// that Mat4 produces. It carries no arithmetic beyond construction and
// comparison; geometry works in Vec3.
#pragma once

#include "engine/math/Vec3.h"

namespace siteview {

struct Vec4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(const Vec3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr bool operator==(const Vec4&) const = default;

    constexpr Vec3 Xyz() const { return {x, y, z}; }
};

}  // namespace siteview
