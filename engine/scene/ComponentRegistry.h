// ComponentRegistry: the scene's index of its live components, so that no
// frame scans or casts components that did not change.
//
// It keeps every live component in creation order, one list per per-frame hook
// of the components that override it (each step of the frame loop walks only
// its own), the components not yet started that have a hook needing a start
// (the first-frame step walks those and drops the started), and one list per
// component type that someone asked for by type. A type's list is made by one
// scan the first time the type is asked for and is kept current from then on:
// every added component is tested against the lists that exist, and the
// destruction point takes destroyed components out of all lists in one pass
// each. A resting component (Component::Rest) stays in its hook lists but
// leaves the awake lists the frame loop walks, which are made again only in a
// frame after some component rested or woke. The two kinds of rest
// (Component::Rest, RestThroughViewChanges) are listed apart, so that a wake of
// one kind never visits the other's components. Lists hold components whatever
// their activity; callers test IsActiveAndAlive, which is what the hooks
// require too.
// The registry only points at components; their objects own them.
#pragma once

#include <algorithm>
#include <array>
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
    // The live components that override the hook (one FrameHooks bit), in
    // creation order.
    const std::vector<Component*>& Hooked(FrameHooks::Hook hook) const { return hooked_[IndexOf(hook)]; }
    // The live components with a hook that needs a start that have not been
    // started, in creation order.
    const std::vector<Component*>& Unstarted() const { return unstarted_; }
    // Drops the components that have been started from Unstarted.
    void ForgetStarted();

    // The components of Hooked(hook) that are not resting, in creation order.
    const std::vector<Component*>& Awake(FrameHooks::Hook hook);
    // throughView: a rest that only WakeAll(true) and Wake end.
    void Rest(Component& component, bool throughView);
    void Wake(Component& component);
    // Wakes every resting component; those resting through view changes only
    // when includingThroughView.
    void WakeAll(bool includingThroughView);
    // Counts the wakes that ended some rest through view changes: a pass
    // that works for such resting components looks for the woken ones only
    // when it moved.
    uint64_t ThroughViewWakes() const { return throughViewWakes_; }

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
        // The concrete types met that are not T: a failed dynamic_cast
        // compares type names up the hierarchy, so each type pays it once.
        std::vector<const std::type_info*> otherTypes;
        void TryAdd(Component& component) override {
            const std::type_info* type = &typeid(component);
            if (std::find(otherTypes.begin(), otherTypes.end(), type) != otherTypes.end()) return;
            if (auto* match = dynamic_cast<T*>(&component)) {
                members.push_back(match);
            } else {
                otherTypes.push_back(type);
            }
        }
        void RemoveDestroyed() override {
            std::erase_if(members, [](const T* member) { return member->Object().IsDestroyed(); });
        }
    };

    static size_t IndexOf(FrameHooks::Hook hook);
    // Wakes the list's components that rest with its kind of rest and
    // empties it.
    void WakeListed(std::vector<Component*>& list, bool throughView);
    // Drops the list's components that no longer rest with its kind of rest.
    static void DropWoken(std::vector<Component*>& list, bool throughView);

    std::vector<Component*> all_;
    std::array<std::vector<Component*>, FrameHooks::COUNT> hooked_;
    std::vector<Component*> unstarted_;
    // Resting components, one list per kind of rest (and some woken since,
    // dropped when the awake lists are next made), how many rest, and whether
    // the awake lists are out of date. While none rests, the awake lists are
    // the hooked ones.
    std::vector<Component*> resting_;
    std::vector<Component*> restingThroughView_;
    uint64_t throughViewWakes_ = 0;
    size_t restingCount_ = 0;
    bool awakeStale_ = false;
    std::array<std::vector<Component*>, FrameHooks::COUNT> awake_;
    // Made on first request, hence mutable: asking is a read of the scene.
    // A handful of types are asked for, so a short list searched by the
    // address of their type_info beats hashing the type's name.
    mutable std::vector<std::pair<const std::type_info*, std::unique_ptr<AnyTypedList>>> byType_;
};

}  // namespace siteview
