// Quat: a rotation as a unit quaternion (x, y, z, w), in the engine's
// left-handed frame (+x right, +y up, +z forward).
//
// Euler angles are in degrees. Euler(x, y, z) turns z degrees about Z, then x
// about X, then y about Y, each by the right-hand rule: a positive y turns
// +z towards +x, a positive x turns +y towards +z (so it tilts the forward
// axis down), a positive z turns +x towards +y. EulerAngles() reads the
// angles back, each in [0, 360); at gimbal lock (x at 90 or 270) the whole
// heading goes into y and z is 0.
//
// The operations that build a rotation return unit quaternions; products of
// many of them drift slowly, and Normalized() restores unit length. Rotating
// a vector and Mat4::Rotate take the quaternion to be of unit length.
#pragma once

#include "engine/math/Vec3.h"

namespace siteview {

struct Quat {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {}; }

    static Quat Euler(float x, float y, float z);
    static Quat Euler(const Vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The Euler angles of this rotation in degrees, each in [0, 360),
    // computed in double precision.
    Vec3 EulerAngles() const;

    // degrees about axis (right-hand rule); a zero axis gives the identity.
    static Quat AngleAxis(float degrees, const Vec3& axis);
    // The rotation that turns +z onto forward and +y as close to up as it
    // can. A zero forward gives the identity; a forward parallel to up (or a
    // zero up) gives the smallest rotation from +z onto forward.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up());
    // The smallest rotation that turns direction from onto direction to; a
    // zero vector gives the identity, opposite vectors a half turn about an
    // axis perpendicular to from.
    static Quat FromToRotation(const Vec3& from, const Vec3& to);

    // The inverse rotation (the conjugate over the squared length); a zero or
    // non-finite quaternion gives the identity.
    Quat Inverse() const;
    // This quaternion at unit length; a zero or non-finite one gives the identity.
    Quat Normalized() const;

    // Composition: (a * b) * v == a * (b * v), so b is applied first.
    Quat operator*(const Quat& o) const;
    // v rotated by this rotation.
    Vec3 operator*(const Vec3& v) const;

    static constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The angle in degrees, in [0, 180], of the rotation that turns a into b.
    static float Angle(const Quat& a, const Quat& b);

    // Exact component comparison: q and -q are the same rotation but not equal.
    constexpr bool operator==(const Quat&) const = default;
};

}  // namespace siteview
