// GlProgram: compiling, linking and uniform look-up.
#include "render/GlProgram.h"

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "render/PbrShaderSource.h"

namespace siteview {
namespace {

// Compiles and links a pair of GLSL texts and looks up the program's uniforms once, so that draws
// need no look-up by name. Build stops at the first stage that fails, logs the driver's message
// and returns null; otherwise the constructor takes over the linked program, stores the locations
// and assigns the samplers to texture units. A uniform that a program lacks gets location -1,
// which glUniform calls ignore, so one table serves programs with different uniforms. Building and
// destroying need a current context.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0) return {};
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    // The reported length counts the terminating zero, so the string is built up to the first zero
    // instead of from the whole buffer. The buffer starts zeroed and so is terminated even if the
    // driver writes nothing.
    std::string log(text.data());
    while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
    return log;
}

// A compiled shader, or 0 with the compiler's message in error.
GLuint Compile(GLenum stage, const char* text, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    error = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(std::string_view name, const ShaderSource& source,
                                            int mainTextureUnit) {
    std::string error;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, source.vertex, error);
    // Skipped when the vertex stage failed, so that error still holds the vertex message.
    const GLuint fragment = vertex == 0 ? 0 : Compile(GL_FRAGMENT_SHADER, source.fragment, error);
    if (vertex == 0 || fragment == 0) {
        // Only the vertex shader can be left over here: Compile deletes a shader that fails.
        if (vertex != 0) glDeleteShader(vertex);
        Log::Error("render: the " + std::string(name) + " program does not compile: " + error);
        return nullptr;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // Attached shaders are only marked for deletion and go away with the program, so nothing else
    // has to keep their names.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // The log is read before the program is deleted, because it goes with it.
        Log::Error("render: the " + std::string(name) + " program does not link: " + InfoLog(id, true));
        glDeleteProgram(id);
        return nullptr;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(id, mainTextureUnit));
}

GlProgram::GlProgram(GLuint id, int mainTextureUnit) : id_(id) {
    const auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    uniforms_.model = at("uModel");
    uniforms_.viewProjection = at("uViewProjection");
    uniforms_.color = at("uColor");
    uniforms_.mainTexture = at("uMainTexture");
    uniforms_.normalMatrix = at("uNormalMatrix");
    uniforms_.lightDirection = at("uLightDirection");
    uniforms_.lightColor = at("uLightColor");
    uniforms_.ambientColor = at("uAmbientColor");
    uniforms_.cameraPosition = at("uCameraPosition");
    uniforms_.alphaMode = at("uAlphaMode");
    uniforms_.alphaTest = at("uAlphaTest");
    uniforms_.mainUv = at("uMainUv");
    uniforms_.metallic = at("uMetallic");
    uniforms_.roughness = at("uRoughness");
    uniforms_.normalScale = at("uNormalScale");
    uniforms_.occlusionStrength = at("uOcclusionStrength");
    uniforms_.emission = at("uEmission");
    uniforms_.metallicRoughnessUv = at("uMetallicRoughnessUv");
    uniforms_.normalUv = at("uNormalUv");
    uniforms_.occlusionUv = at("uOcclusionUv");
    uniforms_.emissionUv = at("uEmissionUv");
    uniforms_.environmentLevels = at("uEnvironmentLevels");
    uniforms_.sunDirection = at("uSunDirection");
    uniforms_.sunRadiance = at("uSunRadiance");
    uniforms_.sunColor = at("uSunColor");
    uniforms_.skyIrradiance = at("uSkyIrradiance");
    uniforms_.groundIrradiance = at("uGroundIrradiance");
    uniforms_.skyColor = at("uSkyColor");
    uniforms_.horizonColor = at("uHorizonColor");
    uniforms_.groundColor = at("uGroundColor");
    uniforms_.skyIntensity = at("uSkyIntensity");
    uniforms_.exposure = at("uExposure");
    uniforms_.inverseViewProjection = at("uInverseViewProjection");
    uniforms_.shadowMatrix = at("uShadowMatrix");
    uniforms_.shadowNormalOffset = at("uShadowNormalOffset");
    uniforms_.shadowStrength = at("uShadowStrength");

    // glUniform calls write to the program in use, so it is selected first. It stays selected
    // afterwards; the previous program is not restored.
    glUseProgram(id);
    // Sampler units are stored in the program, so setting them once is enough and draws only bind
    // textures to those units. Samplers start at unit 0, and GL rejects a draw in which samplers
    // of different types share a unit.
    const auto bind = [&at](const char* name, int unit) {
        if (const GLint location = at(name); location >= 0) glUniform1i(location, unit);
    };
    bind("uMainTexture", mainTextureUnit);
    bind("uMetallicRoughnessMap", PBR_UNIT_METALLIC_ROUGHNESS);
    bind("uNormalMap", PBR_UNIT_NORMAL);
    bind("uOcclusionMap", PBR_UNIT_OCCLUSION);
    bind("uEmissionMap", PBR_UNIT_EMISSION);
    bind("uEnvironment", PBR_UNIT_ENVIRONMENT);
    bind("uShadowMap", PBR_UNIT_SHADOW);
    // An identity placement until a draw sets one.
    const float identity[6] = {1, 0, 0, 1, 0, 0};
    // Three columns of two, (1,0), (0,1) and the offset (0,0), so a coordinate of (0.25, 0.5)
    // stays as it is. Uniforms start at zero, which would send every coordinate to (0, 0).
    if (uniforms_.mainUv >= 0) glUniformMatrix3x2fv(uniforms_.mainUv, 1, GL_FALSE, identity);
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

}  // namespace siteview
