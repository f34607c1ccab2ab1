// DrawState: the fixed-function state and program choice for one draw,
// resolved from a material (or from the kind of draw when there is none).
//
// This is pure logic with no GL: the renderer turns a DrawState into GL calls,
// and tests check the resolution rules without a context. The rules:
//   - StandardLit honours the material: blending with the material's factors
//     only when AlphaBlend or PremultipliedAlpha is enabled (premultiplied
//     wins when both are), otherwise blending is off and the output alpha is
//     1; AlphaTest discards below 0.5; depth write and culling as set.
//   - TransparentLit and UnlitTransparentTexture always blend with source
//     alpha and never write depth; culling as set.
//   - UnlitVertexColor blends with the material's factors whenever they are
//     not (one, zero); depth write and culling as set.
//   - Overlay (also for screen-overlay elements and GUI textures): blends with
//     source alpha, no depth test or write, no culling.
//   - Lines use the vertex-colour program; with a material, its factors,
//     depth write and culling; without one, alpha-blended with no depth write.
#pragma once

namespace siteview {

class Material;

enum class ProgramKind { Lit, VertexColor, Textured, Rings };
enum class BlendFactor { Zero, One, SourceAlpha, OneMinusSourceAlpha };
enum class CullMode { Off, Front, Back };
// How the fragment's alpha reaches the blender: Opaque writes alpha 1,
// Straight keeps it, Premultiplied also multiplies rgb by it.
enum class AlphaOutput { Opaque, Straight, Premultiplied };

struct DrawState {
    ProgramKind program = ProgramKind::Lit;
    bool blend = false;
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::Zero;
    bool depthTest = true;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    bool alphaTest = false;
    AlphaOutput alphaOutput = AlphaOutput::Opaque;

    bool operator==(const DrawState&) const = default;
};

// Engine blend numbers to factors; unknown values are One for a source and
// Zero for a destination.
BlendFactor SourceBlendFactor(int engineValue);
BlendFactor DestinationBlendFactor(int engineValue);
// Engine cull numbers (0 off, 1 front, 2 back); unknown values cull nothing.
CullMode CullModeFromEngine(int engineValue);

// A mesh drawn with this material; null draws as a default standard material.
DrawState MeshDrawState(const Material* material);
// A line batch drawn with this material, or with none.
DrawState LineDrawState(const Material* material);
// A screen-overlay element or a GUI texture.
DrawState OverlayDrawState();
// The sun's shadow laid over a surface drawn with this state: the same depth
// test and culling, alpha-blended, writing no depth.
DrawState ShadowOverDrawState(const DrawState& surface);

}  // namespace siteview
