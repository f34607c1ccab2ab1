// ComponentRegistry: keeping the component lists current.
#include "engine/scene/ComponentRegistry.h"

namespace siteview {

void ComponentRegistry::Add(Component& component) {
    all_.push_back(&component);
    const uint8_t hooks = component.OverriddenFrameHooks();
    if (hooks != 0) unstarted_.push_back(&component);
    for (size_t i = 0; i < HOOK_COUNT; ++i) {
        if (hooks & (1u << i)) hooked_[i].push_back(&component);
    }
    for (auto& [type, list] : byType_) list->TryAdd(component);
}

void ComponentRegistry::ForgetStarted() {
    std::erase_if(unstarted_, [](const Component* component) { return component->started_; });
}

void ComponentRegistry::RemoveDestroyed() {
    auto destroyed = [](const Component* component) { return component->Object().IsDestroyed(); };
    std::erase_if(all_, destroyed);
    for (std::vector<Component*>& list : hooked_) std::erase_if(list, destroyed);
    std::erase_if(unstarted_, destroyed);
    for (auto& [type, list] : byType_) list->RemoveDestroyed();
}

}  // namespace siteview
