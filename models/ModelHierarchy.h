// ModelHierarchy: the walk over a model's scene object that recolouring, the
// collider box and the shader override share.
//
// The walk visits the model's own object whatever its active flag, then its
// descendants depth first in hierarchy order, skipping every branch whose
// object is not itself active, and hands each component of type T to the
// visitor. It skips objects already destroyed. It keeps nothing.
#pragma once

#include "engine/scene/SceneObject.h"

namespace siteview::ModelHierarchy {

template <class T, class Visitor>
void ForEachActive(const SceneObject& object, Visitor&& visit, bool isRoot = true) {
    if (object.IsDestroyed() || (!isRoot && !object.ActiveSelf())) return;
    for (const auto& component : object.Components()) {
        if (auto* match = dynamic_cast<T*>(component.get())) visit(*match);
    }
    for (const SceneObject* child : object.Children()) ForEachActive<T>(*child, visit, false);
}

}  // namespace siteview::ModelHierarchy
