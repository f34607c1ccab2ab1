// Quat: construction from angles, axes and directions, Euler read-back,
// composition and vector rotation. Angle work is done in double precision
// and rounded to float once at the end.
#include "engine/math/Quat.h"

#include <cmath>
#include <numbers>

#include "engine/math/MathUtil.h"

namespace siteview {
namespace {

constexpr double DEG2RAD_PRECISE = std::numbers::pi / 180.0;
constexpr double RAD2DEG_PRECISE = 180.0 / std::numbers::pi;

// Below this length a quaternion carries no usable rotation; its inverse
// would not even fit in a float.
constexpr double MIN_QUAT_LENGTH = 1e-30;

// When cos(x) of a rotation is below this, x is taken to be exactly +-90
// degrees and the heading is read into y alone. Moving each component of a
// locked float quaternion by one float step raises cos(x) to about 2e-7, so
// this is the lock to within a few steps of float rounding; genuine angles
// within about 6e-5 degrees of 90 read as the lock too.
constexpr double GIMBAL_LOCK_COS = 1e-6;

// Two unit directions whose cross product is shorter than this and that
// point apart are taken as opposite: the cross product no longer names a
// trustworthy axis. Above it, the axis is good to about 1e-7 radians.
constexpr double OPPOSITE_AXIS_LENGTH = 1e-9;

struct QuatD {
    double x;
    double y;
    double z;
    double w;
};

struct Vec3D {
    double x;
    double y;
    double z;
};

double DotD(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3D CrossD(const Vec3D& a, const Vec3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// v in double at unit length; false when v is zero or non-finite.
bool UnitInto(const Vec3& v, Vec3D& out) {
    const Vec3D d{v.x, v.y, v.z};
    const double length = std::sqrt(DotD(d, d));
    if (!(length > 0) || !std::isfinite(length)) return false;
    out = {d.x / length, d.y / length, d.z / length};
    return true;
}

// q scaled to unit length in place; false when q is zero or non-finite.
bool Normalize(QuatD& q) {
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(length >= MIN_QUAT_LENGTH) || !std::isfinite(length)) return false;
    q = {q.x / length, q.y / length, q.z / length, q.w / length};
    return true;
}

QuatD ToDouble(const Quat& q) { return {q.x, q.y, q.z, q.w}; }

Quat ToFloat(const QuatD& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// q at unit length in float; a zero or non-finite q gives the identity.
Quat UnitToFloat(QuatD q) { return Normalize(q) ? ToFloat(q) : Quat::Identity(); }

// An angle in radians as degrees in [0, 360) after rounding to float.
float ReadBackDegrees(double radians) {
    const float degrees = static_cast<float>(Repeat(radians * RAD2DEG_PRECISE, 360.0));
    return degrees >= 360.0f ? 0.0f : degrees;
}

// The rotation whose matrix has the orthonormal columns right, up, forward.
Quat FromBasis(const Vec3& right, const Vec3& up, const Vec3& forward) {
    const double m00 = right.x, m10 = right.y, m20 = right.z;
    const double m01 = up.x, m11 = up.y, m21 = up.z;
    const double m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const double trace = m00 + m11 + m22;
    QuatD q{};
    if (trace > 0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return UnitToFloat(q);
}

}  // namespace

Quat Quat::Euler(float x, float y, float z) {
    const double hx = x * DEG2RAD_PRECISE * 0.5;
    const double hy = y * DEG2RAD_PRECISE * 0.5;
    const double hz = z * DEG2RAD_PRECISE * 0.5;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    // Ry * Rx * Rz written out.
    return ToFloat({cy * sx * cz + sy * cx * sz,
                    sy * cx * cz - cy * sx * sz,
                    cy * cx * sz - sy * sx * cz,
                    cy * cx * cz + sy * sx * sz});
}

Vec3 Quat::EulerAngles() const {
    QuatD q = ToDouble(*this);
    if (!Normalize(q)) return {};
    // Entries of R = Ry * Rx * Rz: r12 = -sin x, (r10, r11) = cos x * (sin z, cos z),
    // (r02, r22) = cos x * (sin y, cos y).
    const double r12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double r10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double r11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double cosX = std::hypot(r10, r11);
    if (cosX < GIMBAL_LOCK_COS) {
        // With z = 0, r00 = cos y and r20 = -sin y.
        const double r00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
        const double r20 = 2.0 * (q.x * q.z - q.w * q.y);
        const double lockedX = r12 < 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
        return {ReadBackDegrees(lockedX), ReadBackDegrees(std::atan2(-r20, r00)), 0.0f};
    }
    const double r02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double r22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    return {ReadBackDegrees(std::atan2(-r12, cosX)), ReadBackDegrees(std::atan2(r02, r22)),
            ReadBackDegrees(std::atan2(r10, r11))};
}

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
    const Vec3 unit = axis.Normalized();
    if (unit == Vec3::Zero()) return Identity();
    const double half = degrees * DEG2RAD_PRECISE * 0.5;
    const double s = std::sin(half);
    return ToFloat({unit.x * s, unit.y * s, unit.z * s, std::cos(half)});
}

Quat Quat::LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 unitForward = forward.Normalized();
    if (unitForward == Vec3::Zero()) return Identity();
    const Vec3 right = Vec3::Cross(up.Normalized(), unitForward);
    if (!(right.Magnitude() > 1e-6f)) return FromToRotation(Vec3::Forward(), unitForward);
    const Vec3 unitRight = right.Normalized();
    return FromBasis(unitRight, Vec3::Cross(unitForward, unitRight), unitForward);
}

Quat Quat::FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3D f{};
    Vec3D t{};
    if (!UnitInto(from, f) || !UnitInto(to, t)) return Identity();
    const Vec3D axis = CrossD(f, t);
    const double cosAngle = DotD(f, t);
    if (cosAngle < 0 && std::sqrt(DotD(axis, axis)) < OPPOSITE_AXIS_LENGTH) {
        // Opposite directions: any axis perpendicular to from gives a half turn.
        const Vec3D helper = std::fabs(f.x) < 0.9 ? Vec3D{1, 0, 0} : Vec3D{0, 1, 0};
        const Vec3D perpendicular = CrossD(helper, f);
        const double length = std::sqrt(DotD(perpendicular, perpendicular));
        return ToFloat({perpendicular.x / length, perpendicular.y / length, perpendicular.z / length, 0.0});
    }
    // (sin a * n, 1 + cos a) is the rotation by a about n, at length 2cos(a/2).
    return UnitToFloat({axis.x, axis.y, axis.z, 1.0 + cosAngle});
}

Quat Quat::Inverse() const {
    const QuatD q = ToDouble(*this);
    const double lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(lengthSquared >= MIN_QUAT_LENGTH * MIN_QUAT_LENGTH) || !std::isfinite(lengthSquared)) return Identity();
    return ToFloat({-q.x / lengthSquared, -q.y / lengthSquared, -q.z / lengthSquared, q.w / lengthSquared});
}

Quat Quat::Normalized() const { return UnitToFloat(ToDouble(*this)); }

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(const Vec3& v) const {
    const Vec3 axis(x, y, z);
    const Vec3 twiceCross = Vec3::Cross(axis, v) * 2.0f;
    return v + twiceCross * w + Vec3::Cross(axis, twiceCross);
}

float Quat::Angle(const Quat& a, const Quat& b) {
    // atan2 keeps small angles exact where acos of the dot product would not.
    const QuatD r = ToDouble(a.Normalized().Inverse() * b.Normalized());
    const double sinHalf = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return static_cast<float>(2.0 * std::atan2(sinHalf, std::fabs(r.w)) * RAD2DEG_PRECISE);
}

}  // namespace siteview
