// EnvironmentCube: the GPU copy of the sky's prefiltered environment (see
// SkyModel), a small half-float cube map with one mip level per roughness
// step. It is computed when first needed and again only when the sky's
// colours or the sun change, which for a site is once. Internal to render/;
// made, used and destroyed with its context current.
#pragma once

#include <GLES3/gl3.h>

#include <optional>

#include "engine/graphics/Lighting.h"

namespace siteview {

class EnvironmentCube {
public:
    EnvironmentCube();
    ~EnvironmentCube();
    EnvironmentCube(const EnvironmentCube&) = delete;
    EnvironmentCube& operator=(const EnvironmentCube&) = delete;

    // The cube map for this lighting, recomputed when its sky differs from the last one's.
    GLuint For(const Lighting& lighting);
    // The number of mip levels (roughness 0 to 1).
    static int Levels();

private:
    GLuint id_ = 0;
    std::optional<Lighting> madeFor_;
};

}  // namespace siteview
