// UvTransform: applying the map and its matrix form.
#include "engine/graphics/UvTransform.h"

#include <cmath>

namespace siteview {

// Maps texture coordinates through the matrix that Matrix builds, so both forms of the transform
// agree.
Vec2 UvTransform::Apply(Vec2 uv) const {
    float m[6];
    Matrix(m);
    return {m[0] * uv.x + m[2] * uv.y + m[4], m[1] * uv.x + m[3] * uv.y + m[5]};
}

void UvTransform::Matrix(float (&out)[6]) const {
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    out[0] = c * scale.x;
    // A quarter turn at unit scale sends (1, 0) to (0, -1) before the offset.
    out[1] = -s * scale.x;
    out[2] = s * scale.y;
    out[3] = c * scale.y;
    out[4] = offset.x;
    out[5] = offset.y;
}

}  // namespace siteview
