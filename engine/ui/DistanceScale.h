// DistanceScale: how an overlay element that stands over a world point (an
// info window) scales with the camera's distance to that point. Plain data,
// kept by the element and by the overlay batch that follows the view for it.
#pragma once

namespace siteview {

struct DistanceScale {
    // The camera distance at which the scale is 1.
    float baseDistance = 100;
    // Whether a camera nearer than baseDistance enlarges the element.
    bool largerThan1 = false;
    // The smallest scale.
    float minScale = 0.5f;

    // baseDistance / distance, at most 1 unless largerThan1, at least
    // minScale. A distance of 0 (the camera on the point) or a quotient that
    // is not finite gives 1 rather than an infinite scale.
    float At(float distance) const;

    bool operator==(const DistanceScale&) const = default;
};

}  // namespace siteview
