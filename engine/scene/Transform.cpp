// Transform: local and world placement of a scene object.
#include "engine/scene/Transform.h"

#include <cmath>

#include "engine/scene/SceneObject.h"

namespace siteview {
namespace {

bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

float SafeInverse(float v) { return v == 0 ? 0 : 1 / v; }

}  // namespace

const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = owner_->Parent();
    return parent ? &parent->transform : nullptr;
}

void Transform::SetLocalPosition(const Vec3& position) {
    if (position.IsFinite()) localPosition_ = position;
}

void Transform::SetLocalRotation(const Quat& rotation) {
    if (IsFinite(rotation)) localRotation_ = rotation.Normalized();
}

void Transform::SetLocalScale(const Vec3& scale) {
    if (scale.IsFinite()) localScale_ = scale;
}

void Transform::SetLocalEulerAngles(const Vec3& degrees) {
    if (degrees.IsFinite()) SetLocalRotation(Quat::Euler(degrees));
}

Vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LocalToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform();
    return parent ? Vec3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vec3& position) {
    if (!position.IsFinite()) return;
    const Transform* parent = ParentTransform();
    SetLocalPosition(parent ? parent->WorldToLocalMatrix().MultiplyPoint3x4(position) : position);
}

void Transform::SetRotation(const Quat& rotation) {
    if (!IsFinite(rotation)) return;
    const Transform* parent = ParentTransform();
    SetLocalRotation(parent ? parent->Rotation().Inverse() * rotation : rotation);
}

void Transform::SetEulerAngles(const Vec3& degrees) {
    if (degrees.IsFinite()) SetRotation(Quat::Euler(degrees));
}

Mat4 Transform::LocalMatrix() const { return Mat4::TRS(localPosition_, localRotation_, localScale_); }

Mat4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

void Transform::CopyLocalFrom(const Transform& other) {
    localPosition_ = other.localPosition_;
    localRotation_ = other.localRotation_;
    localScale_ = other.localScale_;
}

void Transform::SetWorldPlacement(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    SetPosition(position);
    SetRotation(rotation);
    const Transform* parent = ParentTransform();
    const Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
    SetLocalScale({scale.x * SafeInverse(parentScale.x), scale.y * SafeInverse(parentScale.y),
                   scale.z * SafeInverse(parentScale.z)});
}

}  // namespace siteview
