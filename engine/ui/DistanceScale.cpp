// DistanceScale: the scale for a camera distance.
#include "engine/ui/DistanceScale.h"

#include <cmath>

namespace siteview {

float DistanceScale::At(float distance) const {
    float scale = distance > 0 ? baseDistance / distance : 1;
    if (!std::isfinite(scale)) scale = 1;
    if (scale > 1 && !largerThan1) scale = 1;
    if (scale < minScale) scale = minScale;
    return scale;
}

}  // namespace siteview
