// Transform: local and world placement of a scene object.
#include "engine/scene/Transform.h"

#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {
namespace {

// One NaN or infinite component rejects the whole quaternion. The rotation setters ask before they
// normalise or invert, since those steps would mix the bad component into the other three.
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A zero gives 0 instead of an infinity, which SetLocalScale would refuse. Wanting scale (4, 4, 4)
// under a parent scaled (2, 0, 1) therefore stores (2, 0, 4).
float SafeInverse(float v) { return v == 0 ? 0 : 1 / v; }

}  // namespace

const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = owner_->Parent();
    return parent ? &parent->transform : nullptr;
}

// Recurses up to the nearest ancestor that is still current and fills each level on the way back.
// The reference is to the member cache, so a read after a later change overwrites what it shows.
const Transform::WorldPlacement& Transform::World() const {
    if (!worldStale_) return world_;
    // Each value is the same expression of the parent's world values that a
    // walk up the chain on every read would evaluate, so results are the same
    // to the bit.
    if (const Transform* parent = ParentTransform()) {
        const WorldPlacement& above = parent->World();
        world_.matrix = above.matrix * LocalMatrix();
        world_.position = above.matrix.MultiplyPoint3x4(localPosition_);
        world_.rotation = above.rotation * localRotation_;
        world_.scale = Vec3::Scale(above.scale, localScale_);
    } else {
        world_ = {LocalMatrix(), localPosition_, localRotation_, localScale_};
    }
    // Cleared only after the parent's World() has cleared its own flag. A current child under a
    // stale parent would be missed by MarkWorldStale, which stops at the first stale transform.
    worldStale_ = false;
    return world_;
}

void Transform::MarkWorldStale() {
    // Stands ahead of the early return so that a second change to an already stale transform is
    // still reported to the scene.
    owner_->GetScene().NoteTransformChange();
    if (worldStale_) return;
    worldStale_ = true;
    for (SceneObject* child : owner_->Children()) child->transform.MarkWorldStale();
}

void Transform::SetLocalPosition(const Vec3& position) {
    if (!position.IsFinite()) return;
    localPosition_ = position;
    MarkWorldStale();
}

void Transform::SetLocalRotation(const Quat& rotation) {
    if (!IsFinite(rotation)) return;
    localRotation_ = rotation.Normalized();
    MarkWorldStale();
}

void Transform::SetLocalScale(const Vec3& scale) {
    if (!scale.IsFinite()) return;
    localScale_ = scale;
    MarkWorldStale();
}

void Transform::SetLocalEulerAngles(const Vec3& degrees) {
    if (degrees.IsFinite()) SetLocalRotation(Quat::Euler(degrees));
}

void Transform::SetPosition(const Vec3& position) {
    if (!position.IsFinite()) return;
    const Transform* parent = ParentTransform();
    // A parent at (0, 10, 0) with no rotation and unit scale turns world (1, 12, 3) into local (1,
    // 2, 3).
    SetLocalPosition(parent ? parent->WorldToLocalMatrix().MultiplyPoint3x4(position) : position);
}

void Transform::SetRotation(const Quat& rotation) {
    if (!IsFinite(rotation)) return;
    const Transform* parent = ParentTransform();
    // World() computes parent * local, so the parent's inverse must stand on the left; quaternion
    // products do not commute.
    SetLocalRotation(parent ? parent->Rotation().Inverse() * rotation : rotation);
}

void Transform::SetEulerAngles(const Vec3& degrees) {
    if (degrees.IsFinite()) SetRotation(Quat::Euler(degrees));
}

Mat4 Transform::LocalMatrix() const { return Mat4::TRS(localPosition_, localRotation_, localScale_); }

void Transform::CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
    MarkWorldStale();
}

// Each part is checked by its own setter, so a position that is not finite leaves the old one
// while rotation and scale still apply.
void Transform::SetWorldPlacement(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    SetPosition(position);
    SetRotation(rotation);
    const Transform* parent = ParentTransform();
    const Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
    // Divides axis by axis because World() multiplies axis by axis, so LossyScale() reads back the
    // wanted scale on axes where the parent's is not zero.
    SetLocalScale({scale.x * SafeInverse(parentScale.x), scale.y * SafeInverse(parentScale.y),
                   scale.z * SafeInverse(parentScale.z)});
}

}  // namespace siteview
