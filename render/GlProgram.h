// GlProgram: one linked GLSL program and the locations of the uniforms the
// renderer sets. Internal to render/ (it includes the GLES header); it must be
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
};

class GlProgram {
public:
    // Compiles and links; null, with one error line naming the program and
    // the driver's message, when that fails.
    static std::unique_ptr<GlProgram> Build(std::string_view name, const ShaderSource& source);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return id_; }
    const ProgramUniforms& Uniforms() const { return uniforms_; }

private:
    explicit GlProgram(GLuint id);

    GLuint id_;
    ProgramUniforms uniforms_;
};

}  // namespace siteview
