// Shader: the built-in shaders, found by name. A Shader is not a GPU program:
// it names one of a fixed set of kinds, and the rendering backend maps each
// kind to its own program. Shaders are immutable singletons that live for the
// whole process, so materials hold them by reference.
#pragma once

#include <string>
#include <string_view>

namespace siteview {

enum class ShaderKind { StandardLit, TransparentLit, UnlitVertexColor, UnlitTransparentTexture, Overlay };

class Shader {
public:
    // Null when no built-in shader has that exact name.
    static const Shader* Find(std::string_view name);

    // "siteview/Standard", queue 2000: lit, honours every material state.
    static const Shader& Standard();
    // "siteview/TransparentLit", queue 3000: lit, alpha-blended diffuse.
    static const Shader& TransparentLit();
    // "siteview/UnlitVertexColor", queue 3000: vertex colours times the main colour, for lines.
    static const Shader& UnlitVertexColor();
    // "siteview/UnlitTransparentTexture", queue 3000: the main texture times the main colour, blended.
    static const Shader& UnlitTransparentTexture();
    // "siteview/Overlay", queue 3000: screen-overlay UI.
    static const Shader& Overlay();

    const std::string& Name() const { return name_; }
    ShaderKind Kind() const { return kind_; }
    int RenderQueue() const { return renderQueue_; }

    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

private:
    Shader(std::string name, ShaderKind kind, int renderQueue);

    std::string name_;
    ShaderKind kind_;
    int renderQueue_;
};

}  // namespace siteview
