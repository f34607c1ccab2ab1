// EnvironmentCube: uploading the prefiltered sky.
#include "render/EnvironmentCube.h"

#include <vector>

#include "render/SkyModel.h"

namespace siteview {
namespace {

// Whether two lightings give the same sky picture.
bool SameSky(const Lighting& a, const Lighting& b) {
    // These fields are the cache key for the cube. If PrefilterSky comes to use another field of
    // Lighting, it must be added here, or For would return a cube made for the old value.
    return a.sunDirection == b.sunDirection && a.sunColor == b.sunColor && a.skyColor == b.skyColor &&
           a.horizonColor == b.horizonColor && a.groundColor == b.groundColor && a.skyIntensity == b.skyIntensity;
}

}  // namespace

EnvironmentCube::EnvironmentCube() {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_);
    // A surface reads the one level nearest its roughness: blending two, for
    // roughness between the steps, doubles a software rasterizer's reads.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Tells GL where the mip chain ends. Without it, a chain that stops before 1 x 1 would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, SkyEnvironment::LEVELS - 1);
}

EnvironmentCube::~EnvironmentCube() { glDeleteTextures(1, &id_); }

int EnvironmentCube::Levels() { return SkyEnvironment::LEVELS; }

// A recomputation leaves the cube bound to the active texture unit, while a cache hit binds
// nothing, so a caller must bind the returned name itself.
GLuint EnvironmentCube::For(const Lighting& lighting) {
    if (madeFor_ && SameSky(*madeFor_, lighting)) return id_;
    const SkyEnvironment environment = PrefilterSky(lighting);
    glBindTexture(GL_TEXTURE_CUBE_MAP, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::vector<float> rgb;
    for (int level = 0; level < SkyEnvironment::LEVELS; ++level) {
        // Halves per level, as GL requires of mip levels: a face of 64 would go 64, 32, 16.
        const int side = SkyEnvironment::FACE_SIZE >> level;
        for (int face = 0; face < 6; ++face) {
            const std::vector<Vec3>& texels = environment.levels[static_cast<size_t>(level)][static_cast<size_t>(face)];
            rgb.clear();
            // The fourth float fills the alpha that GL_RGBA expects; clearing keeps the vector's
            // capacity for the next face.
            for (const Vec3& texel : texels) rgb.insert(rgb.end(), {texel.x, texel.y, texel.z, 1.0f});
            glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), level, GL_RGBA16F, side, side, 0,
                         GL_RGBA, GL_FLOAT, rgb.data());
        }
    }
    madeFor_ = lighting;
    return id_;
}

}  // namespace siteview
