// ComponentRegistry: keeping the component lists current.
#include "engine/scene/ComponentRegistry.h"

namespace siteview {

void ComponentRegistry::Add(Component& component) {
    all_.push_back(&component);
    if (component.HasFrameHooks()) frameHooked_.push_back(&component);
    for (auto& [type, list] : byType_) list->TryAdd(component);
}

void ComponentRegistry::RemoveDestroyed() {
    auto destroyed = [](const Component* component) { return component->Object().IsDestroyed(); };
    std::erase_if(all_, destroyed);
    std::erase_if(frameHooked_, destroyed);
    for (auto& [type, list] : byType_) list->RemoveDestroyed();
}

}  // namespace siteview
