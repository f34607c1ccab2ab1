// Material: how a mesh is drawn — a built-in shader, a main colour and
// texture, the surface's metallic-roughness description, integer render-state
// properties, feature keywords and a render queue. Plain data read by the
// rendering backend; it holds no GPU state.
//
// The lit shaders shade physically: the main colour times the main texture
// (sRGB-encoded) is the base
// colour; metallic and roughness are factors of the metallic-roughness map's
// blue and green channels; the normal map (tangent space, scaled in x and y
// by normalScale) needs the mesh's tangents; the occlusion map's red channel
// darkens the sky's light by occlusionStrength; emission (linear, may exceed
// 1) times the emission map (sRGB) is added unlit. Every texture is read
// through its own UvTransform; the unlit shaders read the main texture
// through mainTextureTransform too, and ignore the rest.
//
// Blend factors use the engine numbering: 0 zero, 1 one, 5 source alpha,
// 10 one minus source alpha (the backend treats other values as "one" for the
// source and "zero" for the destination). DepthWrite is 0 or 1. Cull: 0 off,
// 1 front, 2 back. Defaults: SourceBlend 1, DestinationBlend 0, DepthWrite 1,
// Cull 2.
//
// The standard lit shader honours all of it: AlphaTest discards fragments
// with alpha below 0.5; AlphaBlend and PremultipliedAlpha select blending with
// the material's factors (premultiplied: rgb multiplied by alpha in the
// shader); without either keyword its output alpha is 1 and blending is off.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/graphics/UvTransform.h"
#include "engine/math/Color.h"

namespace siteview {

class Shader;
class Texture;

// A texture a material samples (null: none) and where it reads it.
struct MaterialMap {
    std::shared_ptr<Texture> texture;
    UvTransform transform;
};

enum class MaterialInt { SourceBlend, DestinationBlend, DepthWrite, Cull };
enum class MaterialKeyword { AlphaTest, AlphaBlend, PremultipliedAlpha };

class Material {
public:
    static constexpr int BLEND_ZERO = 0;
    static constexpr int BLEND_ONE = 1;
    static constexpr int BLEND_SOURCE_ALPHA = 5;
    static constexpr int BLEND_ONE_MINUS_SOURCE_ALPHA = 10;
    static constexpr int CULL_OFF = 0;
    static constexpr int CULL_FRONT = 1;
    static constexpr int CULL_BACK = 2;

    explicit Material(const Shader& shader);
    // A material for lines drawn over the scene: unlit vertex colours,
    // alpha-blended, both sides, no depth write.
    static std::shared_ptr<Material> MakeBlendedLines();

    const Shader& GetShader() const { return *shader_; }
    void SetShader(const Shader& shader) { shader_ = &shader; }

    Color color = Color::White();          // main colour
    // Whether color is linear, like a glTF base colour factor; otherwise it is
    // a colour as picked on screen (sRGB, as hosts give colours), which the
    // lit shaders decode, so that a host's colour looks as it asked.
    bool colorIsLinear = false;
    std::shared_ptr<Texture> mainTexture;  // may be null (white)
    UvTransform mainTextureTransform;

    float metallic = 0;
    float roughness = 0.65f;
    MaterialMap metallicRoughnessMap;  // blue: metallic, green: roughness
    MaterialMap normalMap;
    float normalScale = 1;
    MaterialMap occlusionMap;  // red: occlusion
    float occlusionStrength = 1;
    Color emission = Color::Black();
    MaterialMap emissionMap;
    // Whether an unlit material darkens where the sun's shadow falls on it
    // (under the physically based shading with shadows on); lit materials
    // always do.
    bool receivesShadows = false;

    int GetInt(MaterialInt property) const;
    void SetInt(MaterialInt property, int value);

    bool IsKeywordEnabled(MaterialKeyword keyword) const;
    void EnableKeyword(MaterialKeyword keyword);
    void DisableKeyword(MaterialKeyword keyword);

    int renderQueue = -1;  // -1: the shader's queue
    // renderQueue, or the shader's queue when renderQueue is -1.
    int RenderQueue() const;

    int hideFlags = 0;
    std::string name;

private:
    static constexpr size_t INT_COUNT = 4;
    static constexpr size_t KEYWORD_COUNT = 3;

    const Shader* shader_;
    std::array<int, INT_COUNT> ints_{BLEND_ONE, BLEND_ZERO, 1, CULL_BACK};
    std::array<bool, KEYWORD_COUNT> keywords_{};
};

}  // namespace siteview
