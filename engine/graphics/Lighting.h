// Lighting: the light of the site — one directional sun, a sky that lights
// from above and a ground that lights from below, how bright the picture is
// exposed, and the sun's shadows. Plain data: the scene holds one, copies it
// into every draw list, and the rendering backend turns it into shading.
//
// Colours are linear RGB. The sun lights a white matte surface facing it to
// sunColor * sunIntensity; the sky and ground colours are the light that
// surfaces facing straight up or down receive from all around, times
// skyIntensity. The sky's own picture (the background and what shiny
// surfaces reflect) runs from horizonColor at the horizon to skyColor
// overhead, and shows groundColor below the horizon.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace siteview {

struct Lighting {
    static constexpr int MIN_SHADOW_MAP_SIZE = 256;
    static constexpr int MAX_SHADOW_MAP_SIZE = 4096;

    // The direction sunlight travels (need not be of unit length): this one
    // falls steeply from the south-west, as in an early afternoon.
    Vec3 sunDirection{0.42f, -0.78f, 0.46f};
    Color sunColor{1.0f, 0.95f, 0.86f, 1};
    float sunIntensity = 1.1f;
    Color skyColor{0.30f, 0.50f, 0.86f, 1};
    Color horizonColor{0.72f, 0.82f, 0.93f, 1};
    Color groundColor{0.36f, 0.33f, 0.29f, 1};
    float skyIntensity = 0.5f;
    // Scales all light before the tone curve maps it to the screen.
    float exposure = 1;
    bool shadows = true;
    // The side of the square shadow map in texels, kept within the limits above.
    int shadowMapSize = 1024;

    bool operator==(const Lighting&) const = default;
};

}  // namespace siteview
