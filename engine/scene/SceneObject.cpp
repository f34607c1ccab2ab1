// SceneObject: hierarchy, activation and components of one scene node.
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/scene/Scene.h"

namespace siteview {
namespace {

constexpr size_t INITIAL_COMPONENT_CAPACITY = 4;

}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name, bool isTemplate)
    : transform(*this), isTemplate_(isTemplate), scene_(&scene), name_(std::move(name)) {}

void SceneObject::SetName(std::string name) {
    name_ = std::move(name);
    scene_->NoteStructureChange();
}

void SceneObject::RefreshActiveInHierarchy() {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;
    activeInHierarchy_ = active;
    scene_->NoteStructureChange();
    for (SceneObject* child : children_) child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    if (active && !isTemplate_ && !destroyed_ && ActiveInHierarchy()) scene_->RunPendingCreated(*this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* child : children_) {
        if (child->name_ == name && !child->destroyed_) return child;
    }
    return nullptr;
}

bool SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    if (parent == parent_) return true;
    if (parent) {
        if (parent->isTemplate_ != isTemplate_ || parent->destroyed_ || parent->scene_ != scene_) return false;
        for (const SceneObject* ancestor = parent; ancestor; ancestor = ancestor->parent_) {
            if (ancestor == this) return false;
        }
    }
    const bool wasActive = ActiveInHierarchy();
    // The world placement is worked out only when it is to be kept.
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    if (keepWorldPlacement) {
        position = transform.Position();
        rotation = transform.Rotation();
        scale = transform.LossyScale();
    }

    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    scene_->NoteStructureChange();
    if (parent_) parent_->children_.push_back(this);
    RefreshActiveInHierarchy();
    transform.MarkWorldStale();

    if (keepWorldPlacement) transform.SetWorldPlacement(position, rotation, scale);
    if (!wasActive && !isTemplate_ && !destroyed_ && ActiveInHierarchy()) scene_->RunPendingCreated(*this);
    return true;
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    assert(!destroyed_ && "components cannot be added to a destroyed object");
    Component& added = *component;
    added.owner_ = this;
    // Objects mostly carry a few components: room for them at once spares
    // the list's regrowth from one to two to four.
    if (components_.empty()) components_.reserve(INITIAL_COMPONENT_CAPACITY);
    components_.push_back(std::move(component));
    ForgetLookups();
    scene_->NoteStructureChange();
    if (isTemplate_) return;
    scene_->Register(added);
    if (ActiveInHierarchy()) scene_->RunCreated(added);
}

void SceneObject::RememberLookup(const std::type_info* type, void* answer) const {
    // Past the count's range answers are worked out each time instead.
    if (lookupCount_ == std::numeric_limits<uint16_t>::max()) return;
    // Exactly the room needed: an object is asked about a few types, each
    // once, so growing one answer at a time costs little and wastes none.
    auto grown = std::make_unique<Lookup[]>(size_t{lookupCount_} + 1);
    std::copy_n(lookups_.get(), lookupCount_, grown.get());
    grown[lookupCount_] = {type, answer};
    lookups_ = std::move(grown);
    ++lookupCount_;
}

void SceneObject::ForgetLookups() {
    lookups_.reset();
    lookupCount_ = 0;
}

void SceneObject::MarkDestroyed() {
    destroyed_ = true;
    scene_->NoteStructureChange();
    for (SceneObject* child : children_) child->MarkDestroyed();
}

}  // namespace siteview
