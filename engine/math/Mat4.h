// Mat4: a 4x4 float matrix for transforms and projections, stored column-major
// (element (row, col) at m[col * 4 + row]) so it can be handed to GL as is.
// Matrices act on column vectors: (A * B) applies B first.
//
// Projections are for the engine's left-handed view space, where the camera
// looks down +z; they map view depth near..far to normalised device z -1..1
// (the GL clip range). A default-constructed Mat4 is the zero matrix.
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace siteview {

struct Mat4 {
    float m[16] = {};

    float& operator()(int row, int col);
    float operator()(int row, int col) const;
    bool operator==(const Mat4&) const = default;

    static Mat4 Zero() { return {}; }
    static Mat4 Identity();
    static Mat4 Translate(const Vec3& offset);
    // The rotation matrix of q, taken to be of unit length.
    static Mat4 Rotate(const Quat& q);
    static Mat4 Scale(const Vec3& scale);
    // Translate(pos) * Rotate(rot) * Scale(scale): scale first, then rotate, then move.
    static Mat4 TRS(const Vec3& pos, const Quat& rot, const Vec3& scale);

    // Perspective projection with a vertical field of view; clip w is the view
    // z. Arguments that give no finite projection (a zero aspect, near equal
    // to far, a zero field of view, NaN) give the zero matrix.
    static Mat4 Perspective(float fovYDegrees, float aspect, float near, float far);
    // Orthographic projection of the box left..right, bottom..top, near..far;
    // a box with no extent on some axis (or NaN bounds) gives the zero matrix.
    static Mat4 Orthographic(float left, float right, float bottom, float top, float near, float far);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(const Vec4& v) const;

    // p transformed with w = 1 and divided by the resulting w; where that w is
    // 0 (a point on the eye plane of a perspective), x, y and z come back
    // undivided.
    Vec3 MultiplyPoint(const Vec3& p) const;
    // p transformed by the upper 3x4 part: for affine matrices, no divide.
    Vec3 MultiplyPoint3x4(const Vec3& p) const;
    // v transformed by the upper-left 3x3 part: a direction, without translation.
    Vec3 MultiplyVector(const Vec3& v) const;

    // The general inverse, computed in double. A singular matrix (or one with
    // non-finite entries, or whose inverse does not fit in float) gives the
    // zero matrix.
    Mat4 Inverse() const;
    Mat4 Transpose() const;
};

}  // namespace siteview
