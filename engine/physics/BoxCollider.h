// BoxCollider: a box in its object's local space (centre and full size) that
// picking treats as the object's solid shape. It only describes the box;
// queries against it live with whoever asks them.
#pragma once

#include "engine/math/Bounds.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"

namespace siteview {

class BoxCollider : public Cloneable<BoxCollider> {
public:
    Vec3 center;
    Vec3 size = {1, 1, 1};

    // The axis-aligned world box enclosing the transformed box. A negative
    // size component counts as its magnitude.
    Bounds WorldBounds() const;
};

}  // namespace siteview
