// ComponentRegistry: the scene's index of its live components, so that no
// frame scans or casts components that did not change.
//
// It keeps every live component in creation order; per per-frame hook, the
// subset that overrides it (the frame loop walks only those); the components
// with a hook that have not had their first frame yet; and one list per
// component type that someone asked for by type. A type's list is made by one
// scan the first time the type is asked for and is kept current from then on:
// every added component is tested against the lists that exist, and the
// destruction point takes destroyed components out of all lists in one pass
// each. Lists hold components whatever their activity; callers test
// IsActiveAndAlive, which is what the hooks require too.
// The registry only points at components; their objects own them.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FrameHooks.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

class ComponentRegistry {
public:
    void Add(Component& component);
    // Forgets every component whose object is destroyed.
    void RemoveDestroyed();

    // Every live component, in creation order.
    const std::vector<Component*>& All() const { return all_; }
    // The live components that override the hook, in creation order.
    const std::vector<Component*>& Hooked(FrameHooks::Hook hook) const { return hooked_[HookIndex(hook)]; }
    // The live components with any per-frame hook whose first frame has not
    // run yet, in creation order; ForgetStarted drops those whose has.
    const std::vector<Component*>& Unstarted() const { return unstarted_; }
    void ForgetStarted();

    // The live components of type T (or derived from it), in creation order.
    template <class T>
    const std::vector<T*>& OfType() const {
        static_assert(std::is_base_of_v<Component, T>, "only component types are indexed");
        const std::type_info* type = &typeid(T);
        for (const auto& [listType, list] : byType_) {
            if (listType == type) return static_cast<const TypedList<T>&>(*list).members;
        }
        auto list = std::make_unique<TypedList<T>>();
        for (Component* component : all_) list->TryAdd(*component);
        const TypedList<T>& made = *list;
        byType_.emplace_back(type, std::move(list));
        return made.members;
    }

private:
    struct AnyTypedList {
        virtual ~AnyTypedList() = default;
        virtual void TryAdd(Component& component) = 0;
        virtual void RemoveDestroyed() = 0;
    };

    template <class T>
    struct TypedList : AnyTypedList {
        std::vector<T*> members;
        void TryAdd(Component& component) override {
            if (auto* match = dynamic_cast<T*>(&component)) members.push_back(match);
        }
        void RemoveDestroyed() override {
            std::erase_if(members, [](const T* member) { return member->Object().IsDestroyed(); });
        }
    };

    static constexpr size_t HOOK_COUNT = std::bit_width(static_cast<unsigned>(FrameHooks::ALL));
    static constexpr size_t HookIndex(FrameHooks::Hook hook) {
        return static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hook)));
    }

    std::vector<Component*> all_;
    std::array<std::vector<Component*>, HOOK_COUNT> hooked_;
    std::vector<Component*> unstarted_;
    // Made on first request, hence mutable: asking is a read of the scene.
    // A handful of types are asked for, so a short list searched by the
    // address of their type_info beats hashing the type's name.
    mutable std::vector<std::pair<const std::type_info*, std::unique_ptr<AnyTypedList>>> byType_;
};

}  // namespace siteview
