// HarnessRandom: the developer harness's random numbers, from a seed.
//
// The same seed gives the same numbers on every machine and standard
// library: the draws are made from the raw output of a 32-bit Mersenne
// twister by arithmetic of our own, never through the library's
// distributions, whose results the standard leaves open.
#pragma once

#include <cstdint>
#include <random>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace siteview {

class HarnessRandom {
public:
    static constexpr uint32_t DEFAULT_SEED = 20261224;

    explicit HarnessRandom(uint32_t seed = DEFAULT_SEED) : engine_(seed) {}

    // A whole number from min to max, both included; min when max < min.
    int32_t Range(int32_t min, int32_t max);
    // A number in [0, 1).
    float Value();
    // A point inside the sphere of radius 1 about the origin.
    Vec3 InsideUnitSphere();
    // An opaque colour of random red, green and blue.
    Color OpaqueColor();

private:
    std::mt19937 engine_;
};

}  // namespace siteview
