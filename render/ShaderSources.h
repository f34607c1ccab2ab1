// ShaderSources: the GLSL ES 3.00 text of the backend's three programs.
//
// Every program reads the same attribute locations (0 position, 1 normal,
// 2 uv, 3 colour) and the uniforms uModel, uViewProjection and uColor; the lit
// and textured programs also sample uMainTexture, and the lit one takes the
// light, the camera position and the alpha handling. Internal to render/.
#pragma once

namespace siteview {

struct ShaderSource {
    const char* vertex;
    const char* fragment;
};

// Directional light with ambient and a faint highlight; texture times colour.
ShaderSource LitShaderSource();
// Vertex colour times colour: lines and vertex-coloured meshes.
ShaderSource VertexColorShaderSource();
// Texture times vertex colour times colour: unlit textures, overlay, GUI.
ShaderSource TexturedShaderSource();

}  // namespace siteview
