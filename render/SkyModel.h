// SkyModel: the procedural sky of a Lighting, evaluated on the CPU, and the
// small environment cube map prefiltered from it for reflections.
//
// The sky runs from the horizon colour at the horizon to the sky colour
// overhead, brightens around the sun, and shows the ground colour below the
// horizon (through a band of haze, as distance fades the ground into the
// horizon's colour); everything is scaled by the sky intensity. The
// background shader draws the same sky (plus the sun's disc), so what shiny
// surfaces reflect matches what is behind them. Pure logic, shared by the
// renderer and its tests; no GL.
#pragma once

#include <array>
#include <vector>

#include "engine/graphics/Lighting.h"
#include "engine/math/Vec3.h"

namespace siteview {

// The sky's linear radiance seen along the unit direction `view`.
Vec3 SkyRadiance(const Lighting& lighting, const Vec3& view);

// A cube map of RGB floats, face by face in GL order (+x, -x, +y, -y, +z,
// -z), for each level a square of side FACE_SIZE >> level; level k holds the
// sky as a surface of roughness k / (LEVELS - 1) reflects it.
struct SkyEnvironment {
    static constexpr int FACE_SIZE = 32;
    static constexpr int LEVELS = 6;

    // levels[k][face]: (FACE_SIZE >> k)^2 texels, rows bottom to top.
    std::array<std::array<std::vector<Vec3>, 6>, LEVELS> levels;
};

// The unit direction through texel centre (s, t) in [-1, 1]^2 of a cube face,
// by GL's cube map conventions.
Vec3 CubeFaceDirection(int face, float s, float t);
// Importance-samples the GGX lobe around each texel's direction.
SkyEnvironment PrefilterSky(const Lighting& lighting);

}  // namespace siteview
