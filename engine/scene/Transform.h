// Transform: the placement of one scene object, local to its parent.
//
// A Transform is part of its SceneObject and never exists alone. World values
// (matrix, position, rotation, scale) are derived from the parent chain when
// first read and kept until the local placement of the transform or of an
// ancestor changes, or the object moves under another parent: a change marks
// the transform and its whole subtree stale, so an unchanged subtree costs
// nothing and every read is still current. A stale transform's descendants are
// always stale too, which lets marking stop at the first stale one. Every
// change also advances the scene's transform epoch (Scene::TransformEpoch).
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

    Vec3 Position() const { return World().position; }
    Quat Rotation() const { return World().rotation; }
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    // The world scale, ignoring any shear a rotated parent may add.
    Vec3 LossyScale() const { return World().scale; }
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    void SetEulerAngles(const Vec3& degrees);

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const { return World().matrix; }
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

    // Marks the world values of this transform and its descendants stale
    // (the hierarchy calls it when the object changes parent).
    void MarkWorldStale();

private:
    struct WorldPlacement {
        Mat4 matrix;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };

    const Transform* ParentTransform() const;
    const WorldPlacement& World() const;

    SceneObject* owner_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    mutable WorldPlacement world_;
    mutable bool worldStale_ = true;
};

}  // namespace siteview
