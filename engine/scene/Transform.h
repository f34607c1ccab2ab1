// Transform: the placement of one scene object, local to its parent.
//
// A Transform is part of its SceneObject and never exists alone. World values
// are derived from the parent chain on every read, so they are always current.
// Setters ignore values that are not finite, so a NaN or an infinity never
// reaches a placement.
#pragma once

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace siteview {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(const Vec3& position);
    void SetLocalRotation(const Quat& rotation);
    void SetLocalScale(const Vec3& scale);
    void SetLocalEulerAngles(const Vec3& degrees);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    // The world scale, ignoring any shear a rotated parent may add.
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    void SetEulerAngles(const Vec3& degrees);

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

    Vec3 TransformPoint(const Vec3& local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return WorldToLocalMatrix().MultiplyPoint3x4(world); }
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

    // Sets the world position, rotation and scale under the current parent
    // (used to keep an object in place when its parent changes).
    void SetWorldPlacement(const Vec3& position, const Quat& rotation, const Vec3& scale);

    // Copies the local placement of another transform (used by cloning).
    void CopyLocalFrom(const Transform& other);

private:
    const Transform* ParentTransform() const;

    SceneObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
};

}  // namespace siteview
