// ShaderSources: the GLSL ES 3.00 text of the backend's fixed programs (the
// physically based lit program has its own, in PbrShaderSource).
//
// Every program reads the same attribute locations (0 position, 1 normal,
// 2 uv, 3 colour) and the uniforms uModel, uViewProjection and uColor; the
// basic lit and textured programs also sample uMainTexture (unit 0) through
// uMainUv, and the basic lit one takes the light, the camera position and the
// alpha handling. Internal to render/.
#pragma once

namespace siteview {

struct ShaderSource {
    const char* vertex;
    const char* fragment;
};

// Directional light with flat ambient and a faint highlight, texture times
// colour: the basic shading, for devices too weak for the physically based one.
ShaderSource LitShaderSource();
// The sky background: a full-view triangle drawn from gl_VertexID alone.
ShaderSource SkyShaderSource();
// Depth from the sun for the shadow map: of solid casters, and of cut-out
// ones (main texture alpha times colour alpha below 0.5 casts nothing).
ShaderSource SolidShadowShaderSource();
ShaderSource CutOutShadowShaderSource();
// Vertex colour times colour: lines and vertex-coloured meshes.
ShaderSource VertexColorShaderSource();
// Texture times vertex colour times colour: unlit textures, overlay, GUI.
ShaderSource TexturedShaderSource();
// The textured program for instanced rings (RingInstances): per-instance
// attributes at 5 (plane map x row), 6 (y row), 7 (radii), 8 and 9 (colours).
ShaderSource RingShaderSource();

}  // namespace siteview
