// MarkerTemplates: builds the scene content that markers are copied from: the
// template marker with its ring template and its info-window template.
//
// Templates live outside the live scene. The ring is sized to read on a phone
// (the marker's Width and Height resize it), with enough slices to look round
// at marker sizes and few enough to keep thousands of rings cheap. The info
// window is the one of InfoWindowTemplate.
#pragma once

#include "engine/math/Color.h"

namespace siteview {

class CircleMarker;
class Marker;
class Scene;

struct RingLook {
    static constexpr float RADIUS = 16;
    static constexpr int SLICE_COUNT = 32;
    static constexpr float INNER_RATIO = 0.33f;
    static constexpr Color OUTER_COLOR{0.11f, 0.42f, 0.95f, 1};
    static constexpr Color INNER_COLOR{1, 1, 1, 1};
};

// A ring template object named "CircleMarker".
CircleMarker& MakeRingTemplate(Scene& scene);
// A marker template object named "Marker", carrying a new ring template and
// a new info-window template; useAssets as given.
Marker& MakeMarkerTemplate(Scene& scene, bool useAssets = true);

}  // namespace siteview
