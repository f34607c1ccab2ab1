// ColorSpace: colours as picked on a screen (sRGB-encoded, as hosts and
// colour pickers give them) turned into the linear values that light adds up.
#pragma once

#include <cmath>

#include "engine/math/Color.h"

namespace siteview {

// One sRGB-encoded channel as a linear one (the standard's piecewise curve).
inline float LinearFromSrgb(float encoded) {
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

// The colour with r, g and b decoded; alpha is a coverage, not a colour, and stays.
inline Color LinearFromSrgb(const Color& encoded) {
    return {LinearFromSrgb(encoded.r), LinearFromSrgb(encoded.g), LinearFromSrgb(encoded.b), encoded.a};
}

}  // namespace siteview
