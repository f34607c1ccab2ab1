// GlProgram: one linked GLSL program and the locations of the uniforms the
// renderer sets (-1 for those the program lacks). Samplers are tied to their
// units once, at link time: uMainTexture to the unit Build is given, the
// physically based program's others to the units of PbrTextureUnit. Internal to render/ (it includes the GLES header); it must be
// made and destroyed with its context current.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <string_view>

#include "render/ShaderSources.h"

namespace siteview {

struct ProgramUniforms {
    GLint model = -1;
    GLint viewProjection = -1;
    GLint color = -1;
    GLint mainTexture = -1;
    GLint normalMatrix = -1;
    GLint lightDirection = -1;
    GLint lightColor = -1;
    GLint ambientColor = -1;
    GLint cameraPosition = -1;
    GLint alphaMode = -1;
    GLint alphaTest = -1;
    GLint mainUv = -1;
    // The physically based program's material.
    GLint metallic = -1;
    GLint roughness = -1;
    GLint normalScale = -1;
    GLint occlusionStrength = -1;
    GLint emission = -1;
    GLint metallicRoughnessUv = -1;
    GLint normalUv = -1;
    GLint occlusionUv = -1;
    GLint emissionUv = -1;
    // Its light, and the sky's.
    GLint environmentLevels = -1;
    GLint sunDirection = -1;
    GLint sunRadiance = -1;
    GLint sunColor = -1;
    GLint skyIrradiance = -1;
    GLint groundIrradiance = -1;
    GLint skyColor = -1;
    GLint horizonColor = -1;
    GLint groundColor = -1;
    GLint skyIntensity = -1;
    GLint exposure = -1;
    GLint inverseViewProjection = -1;
    GLint shadowMatrix = -1;
    GLint shadowNormalOffset = -1;
    GLint shadowStrength = -1;
};

class GlProgram {
public:
    // Compiles and links; null, with one error line naming the program and
    // the driver's message, when that fails.
    static std::unique_ptr<GlProgram> Build(std::string_view name, const ShaderSource& source,
                                            int mainTextureUnit = 0);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return id_; }
    const ProgramUniforms& Uniforms() const { return uniforms_; }

private:
    GlProgram(GLuint id, int mainTextureUnit);

    GLuint id_;
    ProgramUniforms uniforms_;
};

}  // namespace siteview
