// Component: access to the owning object and routine start-up.
#include "engine/scene/Component.h"

#include "engine/async/Routine.h"
#include "engine/scene/FrameHooks.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

Transform& Component::GetTransform() const { return owner_->transform; }

Scene& Component::GetScene() const { return owner_->GetScene(); }

uint8_t Component::OverriddenFrameHooks() const { return FrameHooks::ALL; }

bool Component::IsActiveAndAlive() const {
    return owner_ && !owner_->IsTemplate() && !owner_->IsDestroyed() && owner_->ActiveInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    Ref<SceneObject> owner = owner_->SelfRef();
    GetScene().Routines().Start(std::move(routine), [owner] {
        const SceneObject* object = owner.Get();
        return object && !object->IsDestroyed();
    });
}

}  // namespace siteview
