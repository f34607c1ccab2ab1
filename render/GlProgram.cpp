// GlProgram: compiling, linking and uniform look-up.
#include "render/GlProgram.h"

#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace siteview {
namespace {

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

std::unique_ptr<GlProgram> GlProgram::Build(std::string_view name, const ShaderSource& source) {
    std::string error;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, source.vertex, error);
    const GLuint fragment = vertex == 0 ? 0 : Compile(GL_FRAGMENT_SHADER, source.fragment, error);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) glDeleteShader(vertex);
        Log::Error("render: the " + std::string(name) + " program does not compile: " + error);
        return nullptr;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        Log::Error("render: the " + std::string(name) + " program does not link: " + InfoLog(id, true));
        glDeleteProgram(id);
        return nullptr;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(id));
}

GlProgram::GlProgram(GLuint id) : id_(id) {
    uniforms_.model = glGetUniformLocation(id, "uModel");
    uniforms_.viewProjection = glGetUniformLocation(id, "uViewProjection");
    uniforms_.color = glGetUniformLocation(id, "uColor");
    uniforms_.mainTexture = glGetUniformLocation(id, "uMainTexture");
    uniforms_.normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
    uniforms_.lightDirection = glGetUniformLocation(id, "uLightDirection");
    uniforms_.lightColor = glGetUniformLocation(id, "uLightColor");
    uniforms_.ambientColor = glGetUniformLocation(id, "uAmbientColor");
    uniforms_.cameraPosition = glGetUniformLocation(id, "uCameraPosition");
    uniforms_.alphaMode = glGetUniformLocation(id, "uAlphaMode");
    uniforms_.alphaTest = glGetUniformLocation(id, "uAlphaTest");
    // The main texture is always unit 0.
    glUseProgram(id);
    if (uniforms_.mainTexture >= 0) glUniform1i(uniforms_.mainTexture, 0);
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

}  // namespace siteview
