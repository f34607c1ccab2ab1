// ComponentRegistry: keeping the component lists current.
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace siteview {

// Keeps the component lists in step as components are added, rest, wake and are destroyed. Resting
// and waking change only flags, the count and the resting lists, and mark the awake lists stale;
// the next Awake call rebuilds them for all hooks at once. restingCount_ must equal the number of
// components with resting_ set, because at zero the hooked lists are handed out directly. A hook's
// list index is the position of its bit, so bit value 4 gives index 2.
size_t ComponentRegistry::IndexOf(FrameHooks::Hook hook) {
    return static_cast<size_t>(std::countr_zero(static_cast<unsigned>(hook)));
}

void ComponentRegistry::Add(Component& component) {
    all_.push_back(&component);
    const uint8_t hooks = component.FrameHookBits();
    for (size_t i = 0; i < FrameHooks::COUNT; ++i) {
        if (hooks & (1u << i)) hooked_[i].push_back(&component);
    }
    if ((hooks & FrameHooks::NEED_START) && !component.started_) unstarted_.push_back(&component);
    // With nothing resting the awake lists are not used, so only a current rest makes them miss
    // the newcomer.
    if (restingCount_ > 0) awakeStale_ = true;
    for (auto& [type, list] : byType_) list->TryAdd(component);
}

const std::vector<Component*>& ComponentRegistry::Awake(FrameHooks::Hook hook) {
    const size_t index = IndexOf(hook);
    if (restingCount_ == 0 && !awakeStale_) return hooked_[index];
    if (awakeStale_) {
        awakeStale_ = false;
        auto notResting = [](const Component* component) { return !component->resting_; };
        for (size_t i = 0; i < FrameHooks::COUNT; ++i) {
            awake_[i].clear();
            // When the last rest has ended, the awake lists are just left empty, as the hooked
            // list is returned below.
            if (restingCount_ > 0) std::copy_if(hooked_[i].begin(), hooked_[i].end(), std::back_inserter(awake_[i]), notResting);
        }
        DropWoken(resting_, false);
        DropWoken(restingThroughView_, true);
    }
    return restingCount_ == 0 ? hooked_[index] : awake_[index];
}

// The component must not be resting already, since the count goes up unconditionally.
void ComponentRegistry::Rest(Component& component, bool throughView) {
    component.resting_ = true;
    component.restsThroughView_ = throughView;
    ++restingCount_;
    awakeStale_ = true;
    bool& listed = throughView ? component.listedRestingThroughView_ : component.listedResting_;
    // Wake leaves the entry in its list, so a component that rests, wakes and rests again before a
    // rebuild is still listed and must not be added twice.
    if (!listed) {
        listed = true;
        (throughView ? restingThroughView_ : resting_).push_back(&component);
    }
}

// Needs a resting component: the count is unsigned and would wrap below zero. Component::Wake
// checks this.
void ComponentRegistry::Wake(Component& component) {
    if (component.restsThroughView_) ++throughViewWakes_;
    component.resting_ = false;
    --restingCount_;
    awakeStale_ = true;
}

void ComponentRegistry::WakeListed(std::vector<Component*>& list, bool throughView) {
    if (list.empty()) return;
    for (Component* component : list) {
        (throughView ? component->listedRestingThroughView_ : component->listedResting_) = false;
        // An entry may have been woken since, or now rest with the other kind; neither may lower
        // the count here.
        if (component->resting_ && component->restsThroughView_ == throughView) {
            component->resting_ = false;
            --restingCount_;
        }
    }
    list.clear();
    awakeStale_ = true;
    if (throughView) ++throughViewWakes_;
}

void ComponentRegistry::DropWoken(std::vector<Component*>& list, bool throughView) {
    std::erase_if(list, [throughView](Component* component) {
        if (component->resting_ && component->restsThroughView_ == throughView) return false;
        (throughView ? component->listedRestingThroughView_ : component->listedResting_) = false;
        return true;
    });
}

void ComponentRegistry::WakeAll(bool includingThroughView) {
    WakeListed(resting_, false);
    if (includingThroughView) WakeListed(restingThroughView_, true);
}

void ComponentRegistry::ForgetStarted() {
    std::erase_if(unstarted_, [](const Component* component) { return component->started_; });
}

// Has to run while destroyed components and their objects still exist, because each test reads
// through the pointer.
void ComponentRegistry::RemoveDestroyed() {
    auto destroyed = [](const Component* component) { return component->Object().IsDestroyed(); };
    std::erase_if(all_, destroyed);
    for (std::vector<Component*>& list : hooked_) std::erase_if(list, destroyed);
    std::erase_if(unstarted_, destroyed);
    for (const bool throughView : {false, true}) {
        std::erase_if(throughView ? restingThroughView_ : resting_, [this, throughView](Component* component) {
            if (!component->Object().IsDestroyed()) return false;
            // A component that changed its kind of rest can be in both lists; only the list
            // matching its current kind lowers the count, so it drops by one, not two.
            if (component->resting_ && component->restsThroughView_ == throughView) --restingCount_;
            return true;
        });
    }
    awakeStale_ = true;
    for (auto& [type, list] : byType_) list->RemoveDestroyed();
}

}  // namespace siteview
