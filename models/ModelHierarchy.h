// ModelHierarchy: the walk over a model's scene object that recolouring, the
// collider box and the shader override share.
//
// The walk visits the model's own object whatever its active flag, then the
// descendants that are active in the hierarchy, depth first in hierarchy
// order (so none of them while the model itself is hidden), and hands each
// component of type T to the visitor. Destroyed objects are skipped. It
// keeps nothing.
#pragma once

#include "engine/scene/SceneObject.h"

namespace siteview::ModelHierarchy {

namespace detail {

template <class T, class Visitor>
void Visit(const SceneObject& object, Visitor& visit, bool descend) {
    if (object.IsDestroyed()) return;
    for (const auto& component : object.Components()) {
        if (auto* match = dynamic_cast<T*>(component.get())) visit(*match);
    }
    if (!descend) return;
    for (const SceneObject* child : object.Children()) {
        if (child->ActiveSelf()) Visit<T>(*child, visit, true);
    }
}

}  // namespace detail

template <class T, class Visitor>
void ForEachActive(const SceneObject& model, Visitor&& visit) {
    detail::Visit<T>(model, visit, model.ActiveInHierarchy());
}

}  // namespace siteview::ModelHierarchy
