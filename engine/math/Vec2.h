// Vec2: two 32-bit floats, used for screen vectors and screen positions.
#pragma once

#include <cmath>

namespace siteview {

// Component-wise float arithmetic in which each operator returns a new value and leaves its
// operands unchanged.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Exact comparison with no tolerance: 0 equals -0, and a NaN component makes a vector unequal
    // even to itself.
    constexpr bool operator==(const Vec2&) const = default;

    // Length by Pythagoras: (3, 4) gives sqrt(9 + 16) = 5.
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

}  // namespace siteview
