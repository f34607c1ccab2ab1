// Shader: the fixed table of built-in shaders.
#include "engine/graphics/Shader.h"

#include <array>

namespace siteview {

// Holds each built-in shader as a single constant object, reached through its own accessor or by
// name through Find. A shader here is only a name, a kind and a default render queue: 2000 for
// Standard, 3000 for the others. Materials fall back on that queue when they set none.
Shader::Shader(std::string name, ShaderKind kind, int renderQueue)
    : name_(std::move(name)), kind_(kind), renderQueue_(renderQueue) {}

const Shader& Shader::Standard() {
    // Built on the first call and kept until the program ends, so materials may store its address.
    static const Shader shader("siteview/Standard", ShaderKind::StandardLit, 2000);
    return shader;
}

const Shader& Shader::TransparentLit() {
    static const Shader shader("siteview/TransparentLit", ShaderKind::TransparentLit, 3000);
    return shader;
}

const Shader& Shader::UnlitVertexColor() {
    static const Shader shader("siteview/UnlitVertexColor", ShaderKind::UnlitVertexColor, 3000);
    return shader;
}

const Shader& Shader::UnlitTransparentTexture() {
    static const Shader shader("siteview/UnlitTransparentTexture", ShaderKind::UnlitTransparentTexture, 3000);
    return shader;
}

const Shader& Shader::Overlay() {
    static const Shader shader("siteview/Overlay", ShaderKind::Overlay, 3000);
    return shader;
}

const Shader* Shader::Find(std::string_view name) {
    // A new shader must be added here as well, or Find returns null for its name. Names must match
    // exactly, including case.
    const std::array<const Shader*, 5> all{&Standard(), &TransparentLit(), &UnlitVertexColor(),
                                           &UnlitTransparentTexture(), &Overlay()};
    for (const Shader* shader : all) {
        if (shader->Name() == name) return shader;
    }
    return nullptr;
}

}  // namespace siteview
