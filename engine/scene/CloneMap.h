// CloneMap: which copy stands for which original while a hierarchy is cloned.
//
// Scene::Instantiate fills it, then asks every copied component to remap its
// references: a Ref that points into the copied hierarchy is turned to the
// copy; one that points outside (another template, the overlay root) is kept.
#pragma once

#include <type_traits>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

class CloneMap {
public:
    void AddObject(const SceneObject& original, SceneObject& copy) { objects_[&original] = &copy; }
    void AddComponent(const Component& original, Component& copy) { components_[&original] = &copy; }

    template <class T>
    void Remap(Ref<T>& ref) const {
        T* target = ref.Get();
        if (!target) return;
        if constexpr (std::is_base_of_v<SceneObject, T>) {
            if (auto found = objects_.find(target); found != objects_.end()) {
                ref = Ref<T>(std::static_pointer_cast<T>(found->second->shared_from_this()));
            }
        } else {
            if (auto found = components_.find(target); found != components_.end()) {
                if (T* copy = dynamic_cast<T*>(found->second)) ref = MakeRef(*copy);
            }
        }
    }

private:
    std::unordered_map<const SceneObject*, SceneObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

}  // namespace siteview
