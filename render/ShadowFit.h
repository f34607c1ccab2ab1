// ShadowFit: where the sun's one shadow map lies in a frame, and which draws
// cast into it.
//
// The map covers what the camera sees of the site: the world boxes of the
// meshes in view (models, buildings, planes, whatever is drawn), cut to the
// part of the view frustum no deeper than the farthest of them and than
// MAX_SHADOW_DISTANCE. Seen from the sun, that region's extent is the map's
// width and height; its depth range reaches back towards the sun far enough
// to take in every caster that can throw a shadow into it. Pure logic, shared
// by the renderer and its tests; no GL.
#pragma once

#include <optional>

#include "engine/draw/FrameDrawList.h"
#include "engine/math/Bounds.h"
#include "engine/math/Mat4.h"

namespace siteview {

class Material;

struct SunShadow {
    // World to the map's clip space (x, y and depth in -1..1).
    Mat4 viewProjection = Mat4::Identity();
    // The world size of one map texel (the larger of its two sides).
    float texelSize = 0;
};

inline constexpr float MAX_SHADOW_DISTANCE = 600;

// Whether a draw with this material casts a shadow: lit surfaces that write
// depth, and blended lit ones at least half opaque. Lines and overlay never
// reach here; unlit surfaces do not cast.
bool CastsShadow(const Material* material);
// Whether a draw with this material is darkened by shadows: lit surfaces.
bool ReceivesShadow(const Material* material);

// The list's world box of one draw (its mesh's bounds moved by its model
// matrix); none for a draw without a mesh or with non-finite bounds.
std::optional<Bounds> WorldBounds(const MeshDraw& draw);
// The sun's shadow map for the list at mapSize texels a side; none when
// shadows are off, nothing in view casts, or nothing is in view.
std::optional<SunShadow> FitSunShadow(const FrameDrawList& list, int mapSize);

}  // namespace siteview
