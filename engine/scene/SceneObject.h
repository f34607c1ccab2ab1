// SceneObject: a named node of the scene with a transform and components.
//
// Objects are made, cloned and destroyed only through their Scene, which owns
// them; everything else holds a Ref. An object is either live (in the scene:
// hooked, drawn, hit, found by name) or a template (kept apart, never any of
// those, only cloned). Its children are of the same kind.
//
// Destroying an object only marks it and its descendants: from then on they
// receive no hooks and are neither drawn nor hit nor found; the scene frees
// them at its next destruction point, and their Refs then read as empty.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace siteview {

class Scene;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(Scene& scene, std::string name, bool isTemplate);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    // The object's own flag, and whether it and all its ancestors are active
    // (kept current by SetActive and SetParent, so asking costs nothing).
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    bool IsTemplate() const { return isTemplate_; }
    bool IsDestroyed() const { return destroyed_; }

    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    // The first direct child of that name, or null.
    SceneObject* FindChild(std::string_view name) const;
    // Moves the object under another parent (null: the scene root), keeping
    // its world placement unless told otherwise. A parent of the other kind
    // (template or live), a destroyed one, or the object's own descendant is
    // refused.
    bool SetParent(SceneObject* parent, bool keepWorldPlacement = true);

    // Adds a component; on a live active object its OnCreated runs at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // The first component of type T, or null. Answers are remembered per
    // type until the components change, since per-frame code asks the same
    // objects the same questions and a failed dynamic_cast is not cheap.
    template <class T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        for (uint16_t i = 0; i < lookupCount_; ++i) {
            if (lookups_[i].type == type) return static_cast<T*>(lookups_[i].answer);
        }
        T* found = FindComponent<T>();
        RememberLookup(type, found);
        return found;
    }

    // As GetComponent, without remembering the answer: for a question asked
    // of an object once, such as of a fresh copy, where a remembered answer
    // would only take room.
    template <class T>
    T* FindComponent() const {
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }

    // Components of type T on this object and its descendants, depth first.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectComponents<T>(found, includeInactive);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    Scene& GetScene() const { return *scene_; }
    Ref<SceneObject> SelfRef() { return Ref<SceneObject>(weak_from_this()); }

    // Its tail padding holds the object's flags, which keeps every object
    // a slot smaller on the heap.
    [[no_unique_address]] Transform transform;

private:
    friend class Scene;

    // A remembered GetComponent answer: the type asked for, and the T* found
    // (or null).
    struct Lookup {
        const std::type_info* type;
        void* answer;
    };

    void Attach(std::unique_ptr<Component> component);
    void MarkDestroyed();
    // Recomputes activeInHierarchy_ from the own flag and the parent's, and
    // passes a change on to the children.
    void RefreshActiveInHierarchy();
    void RememberLookup(const std::type_info* type, void* answer) const;
    void ForgetLookups();

    template <class T>
    void CollectComponents(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeSelf_) return;
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        }
        for (const SceneObject* child : children_) child->CollectComponents<T>(found, includeInactive);
    }

    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool isTemplate_;
    bool destroyed_ = false;
    // How many answers lookups_ holds, which is its room too.
    mutable uint16_t lookupCount_ = 0;
    Scene* scene_;
    std::string name_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent's remembered answers, forgotten whenever a component is
    // added. A handful of types are asked of an object, and an object asked
    // nothing has no room for them.
    mutable std::unique_ptr<Lookup[]> lookups_;
};

template <class T>
Ref<T> MakeRef(T& component) {
    if constexpr (std::is_base_of_v<SceneObject, T>) {
        return Ref<T>(std::static_pointer_cast<T>(component.shared_from_this()));
    } else {
        return Ref<T>(std::shared_ptr<T>(component.Object().shared_from_this(), &component));
    }
}

}  // namespace siteview
