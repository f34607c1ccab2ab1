// Mat4: construction of transforms and projections, products and the
// general inverse.
#include "engine/math/Mat4.h"

#include <cassert>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace siteview {
namespace {

// Builds affine transforms and projections, multiplies them and inverts them, with all row and
// column access mapped to the flat array here. The projections and the inverse are worked out in
// double and pass through FromDoubles, which narrows them to float or gives up with the zero
// matrix. Callers can therefore recognise a failed result by comparing it with Zero(). The plain
// transforms and products stay in float and are not checked.
constexpr int Index(int row, int col) { return col * 4 + row; }

// A matrix from double entries, or the zero matrix when any entry is not a
// finite float.
Mat4 FromDoubles(const double (&entries)[16]) {
    Mat4 result;
    for (int i = 0; i < 16; ++i) {
        // Written as a negated <= so that NaN, which fails every comparison, is rejected along
        // with infinities and values too large for float. One bad entry discards the whole matrix,
        // so no half-filled result gets out.
        if (!(std::fabs(entries[i]) <= FLT_MAX)) return Mat4::Zero();
        result.m[i] = static_cast<float>(entries[i]);
    }
    return result;
}

}  // namespace

float& Mat4::operator()(int row, int col) {
    // Row and column are checked separately because a bad row can still give a valid array
    // position: Index(4, 0) is 4, the same element as (0, 1).
    assert(row >= 0 && row < 4 && col >= 0 && col < 4 && "Mat4 element index out of range");
    return m[Index(row, col)];
}

float Mat4::operator()(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4 && "Mat4 element index out of range");
    return m[Index(row, col)];
}

Mat4 Mat4::Identity() {
    Mat4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

Mat4 Mat4::Translate(const Vec3& offset) {
    Mat4 r = Identity();
    r(0, 3) = offset.x;
    r(1, 3) = offset.y;
    r(2, 3) = offset.z;
    return r;
}

// Only the upper-left 3x3 is replaced; the rest stays identity. For a 90 degree turn about z, z
// and w are both about 0.7071, so zz and wz are 0.5: r(0, 0) is 0, r(1, 0) is 1 and r(0, 1) is -1,
// which takes +x to +y. A q that is not of unit length would bring scale or skew into the result.
Mat4 Mat4::Rotate(const Quat& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Mat4 r = Identity();
    r(0, 0) = 1 - 2 * (yy + zz);
    r(0, 1) = 2 * (xy - wz);
    r(0, 2) = 2 * (xz + wy);
    r(1, 0) = 2 * (xy + wz);
    r(1, 1) = 1 - 2 * (xx + zz);
    r(1, 2) = 2 * (yz - wx);
    r(2, 0) = 2 * (xz - wy);
    r(2, 1) = 2 * (yz + wx);
    r(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::Scale(const Vec3& scale) {
    // Starts from the zero matrix, so the corner element has to be set to 1 below for points to
    // keep w = 1.
    Mat4 r;
    r(0, 0) = scale.x;
    r(1, 1) = scale.y;
    r(2, 2) = scale.z;
    r(3, 3) = 1;
    return r;
}

Mat4 Mat4::TRS(const Vec3& pos, const Quat& rot, const Vec3& scale) {
    Mat4 r = Rotate(rot);
    const float factors[3] = {scale.x, scale.y, scale.z};
    // Scaling column col by its factor equals multiplying by Scale on the right, without a full
    // product. The position is written afterwards and so is not scaled.
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row) r(row, col) *= factors[col];
    }
    r(0, 3) = pos.x;
    r(1, 3) = pos.y;
    r(2, 3) = pos.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float near, float far) {
    // Dividing by 360 instead of 180 halves the angle and converts it to radians in one step: 90
    // degrees gives tan 45 = 1.
    const double tanHalfFov = std::tan(fovYDegrees * (std::numbers::pi / 360.0));
    const double depth = static_cast<double>(far) - near;
    // Catches the exact zero divisors. NaN arguments get past these comparisons and are turned
    // into the zero matrix by FromDoubles.
    if (tanHalfFov == 0 || aspect == 0 || depth == 0) return Zero();
    const double cotHalfFov = 1.0 / tanHalfFov;
    double e[16] = {};
    e[Index(0, 0)] = cotHalfFov / aspect;
    e[Index(1, 1)] = cotHalfFov;
    // With near 1 and far 3 this is 4 / 2 = 2 and the next entry is -6 / 2 = -3. Depth 1 gives (2
    // - 3) / 1 = -1, and depth 3 gives (6 - 3) / 3 = 1.
    e[Index(2, 2)] = (static_cast<double>(far) + near) / depth;
    e[Index(2, 3)] = -2.0 * far * near / depth;
    // Copies view z into clip w, which makes the later divide shrink distant points. It is
    // positive because the camera looks down +z.
    e[Index(3, 2)] = 1.0;
    return FromDoubles(e);
}

Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float near, float far) {
    const double width = static_cast<double>(right) - left;
    const double height = static_cast<double>(top) - bottom;
    const double depth = static_cast<double>(far) - near;
    if (width == 0 || height == 0 || depth == 0) return Zero();
    double e[16] = {};
    e[Index(0, 0)] = 2.0 / width;
    e[Index(1, 1)] = 2.0 / height;
    e[Index(2, 2)] = 2.0 / depth;
    // Moves the box's middle to 0 after scaling. For left 2 and right 6 the scale is 0.5 and the
    // offset -2, so x = 2 lands on -1 and x = 6 on 1.
    e[Index(0, 3)] = -(static_cast<double>(right) + left) / width;
    e[Index(1, 3)] = -(static_cast<double>(top) + bottom) / height;
    e[Index(2, 3)] = -(static_cast<double>(far) + near) / depth;
    e[Index(3, 3)] = 1.0;
    return FromDoubles(e);
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Sums go into a separate matrix, so both operands stay intact even when a matrix is
            // multiplied by itself.
            for (int k = 0; k < 4; ++k) sum += m[Index(row, k)] * o.m[Index(k, col)];
            r.m[Index(row, col)] = sum;
        }
    }
    return r;
}

Vec4 Mat4::operator*(const Vec4& v) const {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) out[row] += m[Index(row, k)] * in[k];
    }
    return {out[0], out[1], out[2], out[3]};
}

Vec3 Mat4::MultiplyPoint(const Vec3& p) const {
    const Vec4 clip = *this * Vec4(p, 1);
    // Tests for exactly 0 only; a tiny w still divides and can give very large coordinates.
    if (clip.w == 0) return clip.Xyz();
    return clip.Xyz() / clip.w;
}

Vec3 Mat4::MultiplyPoint3x4(const Vec3& p) const {
    // The bottom row is ignored, so this matches MultiplyPoint only when that row is 0, 0, 0, 1.
    return MultiplyVector(p) + Vec3(m[Index(0, 3)], m[Index(1, 3)], m[Index(2, 3)]);
}

Vec3 Mat4::MultiplyVector(const Vec3& v) const {
    return {m[Index(0, 0)] * v.x + m[Index(0, 1)] * v.y + m[Index(0, 2)] * v.z,
            m[Index(1, 0)] * v.x + m[Index(1, 1)] * v.y + m[Index(1, 2)] * v.z,
            m[Index(2, 0)] * v.x + m[Index(2, 1)] * v.y + m[Index(2, 2)] * v.z};
}

// Fills inv with the adjugate, the transposed matrix of cofactors, then divides it by the
// determinant. For Scale(2, 2, 2), inv[0] starts as 2 * 2 * 1 = 4, the determinant is 8, and the
// result is 0.5.
Mat4 Mat4::Inverse() const {
    // Cofactor expansion; the formula is the same for either storage order.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // The first column of the matrix times the first row of the adjugate gives the determinant, so
    // the cofactors already computed are reused. This must come before the division below changes
    // them.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero counts as singular here; a nearly singular matrix is still inverted, and
    // FromDoubles rejects it if an entry does not fit in float.
    if (det == 0 || !std::isfinite(det)) return Zero();
    for (double& entry : inv) entry /= det;
    return FromDoubles(inv);
}

Mat4 Mat4::Transpose() const {
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        // Writes to a separate matrix; swapping in place this way would overwrite elements before
        // they were read.
        for (int col = 0; col < 4; ++col) r.m[Index(col, row)] = m[Index(row, col)];
    }
    return r;
}

}  // namespace siteview
