// Ray: an origin and a unit direction, as used by picking and ray casts.
// The constructor normalises the direction; a zero (or non-finite)
// direction becomes the zero vector rather than NaN.
#pragma once

#include "engine/math/Vec3.h"

namespace siteview {

struct Ray {
    Vec3 origin;
    Vec3 direction;

    constexpr Ray() = default;
    Ray(const Vec3& origin_, const Vec3& direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace siteview
