// Handedness: the one mirror that takes glTF's right-handed frame into the
// engine's left-handed one.
//
// glTF and the engine share +y up and +z forward; glTF's +x is the engine's
// -x. Positions, normals and translations negate x; rotations keep their
// angle about the mirrored axis, which negates the quaternion's y and z; scale
// is unchanged; matrices are conjugated by the mirror; and triangles reverse
// their winding so that front faces stay front faces. Every conversion of the
// importer goes through these helpers, so the mirror is applied once and
// everywhere alike.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace siteview::Handedness {

constexpr Vec3 MirrorVector(float x, float y, float z) { return {-x, y, z}; }
constexpr Quat MirrorRotation(float x, float y, float z, float w) { return {x, -y, -z, w}; }

// Entry (row, column) of a column-major 4x4 matrix after the mirror: entries
// in the first row or the first column, but not both, change sign.
constexpr double MirrorMatrixEntry(const double* columnMajor, int row, int column) {
    const double value = columnMajor[column * 4 + row];
    return (row == 0) != (column == 0) ? -value : value;
}

// Turns the triangle (a, b, c) of a glTF mesh into the engine's
// front-facing one.
inline void TurnTriangle(uint32_t&, uint32_t& b, uint32_t& c) { std::swap(b, c); }

}  // namespace siteview::Handedness
