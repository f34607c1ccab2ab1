// UvTransform: where a material reads one of its textures, as an affine map
// of the mesh's texture coordinates: uv' = offset + rotate(rotation) * (scale * uv),
// where rotate(a) takes (u, v) to (u cos a + v sin a, -u sin a + v cos a).
// Plain data; the default is the identity.
#pragma once

#include "engine/math/Vec2.h"

namespace siteview {

struct UvTransform {
    Vec2 offset;
    float rotation = 0;  // radians
    Vec2 scale{1, 1};

    bool operator==(const UvTransform&) const = default;
    bool IsIdentity() const { return *this == UvTransform{}; }
    Vec2 Apply(Vec2 uv) const;
    // The 2 x 3 matrix of the map, column by column: (m0, m1) is the image of
    // u, (m2, m3) that of v, (m4, m5) the offset.
    void Matrix(float (&out)[6]) const;
};

}  // namespace siteview
