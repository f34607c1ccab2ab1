// Component: access to the owning object and routine start-up.
#include "engine/scene/Component.h"

#include "engine/async/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

// Reaches the scene and transform through the owning object, and passes rests and wakes to the
// scene's component registry, which counts them. GetTransform and GetScene dereference owner_
// unchecked, so they need a component already added to an object.
Transform& Component::GetTransform() const { return owner_->transform; }

Scene& Component::GetScene() const { return owner_->GetScene(); }

bool Component::IsActiveAndAlive() const {
    return owner_ && !owner_->IsTemplate() && !owner_->IsDestroyed() && owner_->ActiveInHierarchy();
}

void Component::Rest() {
    if (!resting_ && owner_ && !owner_->IsTemplate()) GetScene().components_.Rest(*this, false);
}

void Component::RestThroughViewChanges() {
    // Ends an ordinary rest first, because the registry would otherwise count the component twice.
    if (resting_ && !restsThroughView_) Wake();
    if (!resting_ && owner_ && !owner_->IsTemplate()) GetScene().components_.Rest(*this, true);
}

void Component::Wake() {
    if (resting_) GetScene().components_.Wake(*this);
}

void Component::StartRoutine(Routine routine) {
    // The check holds a Ref instead of this, so it can still run after the component is gone.
    Ref<SceneObject> owner = owner_->SelfRef();
    GetScene().Routines().Start(std::move(routine), [owner] {
        const SceneObject* object = owner.Get();
        return object && !object->IsDestroyed();
    });
}

}  // namespace siteview
