// DrawState: resolution of draw state from materials and shader kinds.
#include "render/DrawState.h"

#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"

namespace siteview {
namespace {

// Turns a material, or the lack of one, into a complete DrawState. MeshDrawState picks a branch by
// shader kind: some branches copy this alpha-blended base and change a few fields, while others go
// through FromMaterialInts, which reads the material's integers. StandardLitState then adjusts
// that result from the material's keywords. Nothing is kept between calls and no GL is touched, so
// a result depends only on the arguments.
constexpr DrawState ALPHA_BLENDED{.program = ProgramKind::Textured,
                                  .blend = true,
                                  .source = BlendFactor::SourceAlpha,
                                  .destination = BlendFactor::OneMinusSourceAlpha,
                                  .depthTest = true,
                                  .depthWrite = false,
                                  .cull = CullMode::Back,
                                  .alphaTest = false,
                                  .alphaOutput = AlphaOutput::Straight};

// One and Zero give source * 1 + destination * 0, which is the plain source colour, so blending
// can be off without changing the picture.
bool IsReplace(BlendFactor source, BlendFactor destination) {
    return source == BlendFactor::One && destination == BlendFactor::Zero;
}

// Factors, depth write and culling exactly as the material sets them.
DrawState FromMaterialInts(const Material& material, ProgramKind program) {
    // depthTest and alphaTest are not read from the material here: they keep the DrawState
    // defaults of true and false.
    DrawState state;
    state.program = program;
    state.source = SourceBlendFactor(material.GetInt(MaterialInt::SourceBlend));
    state.destination = DestinationBlendFactor(material.GetInt(MaterialInt::DestinationBlend));
    // Depends on the resolved factors, not the raw numbers: two unknown numbers resolve to One and
    // Zero and so leave blending off.
    state.blend = !IsReplace(state.source, state.destination);
    state.depthWrite = material.GetInt(MaterialInt::DepthWrite) != 0;
    state.cull = CullModeFromEngine(material.GetInt(MaterialInt::Cull));
    state.alphaOutput = AlphaOutput::Straight;
    return state;
}

DrawState StandardLitState(const Material& material) {
    DrawState state = FromMaterialInts(material, ProgramKind::Lit);
    state.alphaTest = material.IsKeywordEnabled(MaterialKeyword::AlphaTest);
    // Tested before AlphaBlend so that premultiplied output wins when both keywords are on. In
    // both branches the blend flag and factors stay as FromMaterialInts derived them.
    if (material.IsKeywordEnabled(MaterialKeyword::PremultipliedAlpha)) {
        state.alphaOutput = AlphaOutput::Premultiplied;
    } else if (material.IsKeywordEnabled(MaterialKeyword::AlphaBlend)) {
        state.alphaOutput = AlphaOutput::Straight;
    } else {
        // The factors are reset along with the flag because DrawState's equality compares them
        // even when blending is off. Depth write and culling still come from the material.
        state.alphaOutput = AlphaOutput::Opaque;
        state.blend = false;
        state.source = BlendFactor::One;
        state.destination = BlendFactor::Zero;
    }
    return state;
}

}  // namespace

BlendFactor SourceBlendFactor(int engineValue) {
    switch (engineValue) {
        case Material::BLEND_ZERO: return BlendFactor::Zero;
        case Material::BLEND_SOURCE_ALPHA: return BlendFactor::SourceAlpha;
        case Material::BLEND_ONE_MINUS_SOURCE_ALPHA: return BlendFactor::OneMinusSourceAlpha;
        default: return BlendFactor::One;
    }
}

BlendFactor DestinationBlendFactor(int engineValue) {
    switch (engineValue) {
        case Material::BLEND_ONE: return BlendFactor::One;
        case Material::BLEND_SOURCE_ALPHA: return BlendFactor::SourceAlpha;
        case Material::BLEND_ONE_MINUS_SOURCE_ALPHA: return BlendFactor::OneMinusSourceAlpha;
        default: return BlendFactor::Zero;
    }
}

CullMode CullModeFromEngine(int engineValue) {
    switch (engineValue) {
        case Material::CULL_FRONT: return CullMode::Front;
        case Material::CULL_BACK: return CullMode::Back;
        default: return CullMode::Off;
    }
}

DrawState MeshDrawState(const Material* material) {
    if (material == nullptr) return DrawState{};
    switch (material->GetShader().Kind()) {
        case ShaderKind::StandardLit: return StandardLitState(*material);
        case ShaderKind::TransparentLit: {
            // Only culling is taken from the material; its blend factors and depth write number
            // have no effect for this kind.
            DrawState state = ALPHA_BLENDED;
            state.program = ProgramKind::Lit;
            state.cull = CullModeFromEngine(material->GetInt(MaterialInt::Cull));
            return state;
        }
        case ShaderKind::UnlitTransparentTexture: {
            DrawState state = ALPHA_BLENDED;
            state.cull = CullModeFromEngine(material->GetInt(MaterialInt::Cull));
            return state;
        }
        case ShaderKind::UnlitVertexColor: return FromMaterialInts(*material, ProgramKind::VertexColor);
        case ShaderKind::Overlay: return OverlayDrawState();
    }
    // Reached only by a kind with no case above. The switch has no default label, so compilers
    // that check enum switches can report a newly added kind.
    return DrawState{};
}

DrawState LineDrawState(const Material* material) {
    if (material != nullptr) return FromMaterialInts(*material, ProgramKind::VertexColor);
    DrawState state = ALPHA_BLENDED;
    state.program = ProgramKind::VertexColor;
    state.cull = CullMode::Off;
    return state;
}

DrawState OverlayDrawState() {
    DrawState state = ALPHA_BLENDED;
    state.depthTest = false;
    state.cull = CullMode::Off;
    return state;
}

DrawState ShadowOverDrawState(const DrawState& surface) {
    DrawState state = surface;
    state.blend = true;
    state.source = BlendFactor::SourceAlpha;
    state.destination = BlendFactor::OneMinusSourceAlpha;
    state.depthWrite = false;
    state.alphaTest = false;
    state.alphaOutput = AlphaOutput::Straight;
    return state;
}

}  // namespace siteview
