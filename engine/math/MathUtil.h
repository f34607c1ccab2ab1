// MathUtil: small numeric helpers shared by the math types and the engine:
// degree/radian factors, clamping, angle wrapping, and a float-to-int
// conversion that is defined for every input. It is not a vector library;
// the vector, rotation and matrix types have their own headers.
#pragma once

#include <climits>
#include <cmath>
#include <numbers>

namespace siteview {

constexpr float DEG2RAD = std::numbers::pi_v<float> / 180.0f;
constexpr float RAD2DEG = 180.0f / std::numbers::pi_v<float>;

static_assert(sizeof(int) == 4, "SaturatingToInt assumes a 32-bit int");

// value limited to [min, max]; a NaN value passes through unchanged.
template <typename T>
constexpr T Clamp(T value, T min, T max) {
    if (value < min) return min;
    if (max < value) return max;
    return value;
}

// value wrapped into [0, length) for a positive length, e.g. an angle into
// [0, 360). The remainder is exact; only adding length to a tiny negative
// remainder can round up to length itself, and that reads as 0. A NaN or
// infinite value gives NaN.
inline double Repeat(double value, double length) {
    double wrapped = std::fmod(value, length);
    if (wrapped < 0) wrapped += length;
    if (wrapped >= length || wrapped == 0) return 0.0;  // also turns -0 into +0
    return wrapped;
}

inline float Repeat(float value, float length) {
    float wrapped = std::fmod(value, length);
    if (wrapped < 0) wrapped += length;
    if (wrapped >= length || wrapped == 0) return 0.0f;
    return wrapped;
}

// value truncated towards zero, saturating at the int32 limits; NaN gives 0.
inline int SaturatingToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483648.0) return INT_MAX;
    if (value <= -2147483649.0) return INT_MIN;
    return static_cast<int>(value);
}

inline int SaturatingToInt(float value) { return SaturatingToInt(static_cast<double>(value)); }

}  // namespace siteview
