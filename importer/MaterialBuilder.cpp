// MaterialBuilder: render states per alpha mode.
#include "importer/MaterialBuilder.h"

#include <algorithm>

namespace siteview {
namespace {

// Scaling alpha by this much makes the shader's test at 0.5 act as a test at
// `cutoff`; a cut-off of 0 keeps every fragment with any alpha at all.
float CutoffScale(float cutoff) {
    constexpr float TEST_THRESHOLD = 0.5f;
    constexpr float SMALLEST_CUTOFF = 1e-6f;
    return TEST_THRESHOLD / std::max(cutoff, SMALLEST_CUTOFF);
}

}  // namespace

std::shared_ptr<Material> BuildMaterial(const ModelMaterial& description, std::shared_ptr<Texture> texture,
                                        const Shader* customShader) {
    const Shader& shader = description.unlit ? Shader::UnlitTransparentTexture() : Shader::Standard();
    auto material = std::make_shared<Material>(customShader ? *customShader : shader);
    material->name = description.name;
    material->color = description.baseColor;
    material->mainTexture = std::move(texture);
    material->SetInt(MaterialInt::Cull, description.doubleSided ? Material::CULL_OFF : Material::CULL_BACK);
    switch (description.alphaMode) {
        case AlphaMode::Opaque:
            // The unlit shader is a transparent one: keep an opaque unlit material with the opaque meshes.
            if (description.unlit) material->renderQueue = RenderQueues::OPAQUE;
            break;
        case AlphaMode::Mask:
            material->EnableKeyword(MaterialKeyword::AlphaTest);
            material->color.a *= CutoffScale(description.alphaCutoff);
            material->renderQueue = RenderQueues::CUT_OUT;
            break;
        case AlphaMode::Blend:
            material->EnableKeyword(MaterialKeyword::AlphaBlend);
            material->SetInt(MaterialInt::SourceBlend, Material::BLEND_SOURCE_ALPHA);
            material->SetInt(MaterialInt::DestinationBlend, Material::BLEND_ONE_MINUS_SOURCE_ALPHA);
            material->SetInt(MaterialInt::DepthWrite, 0);
            material->renderQueue = RenderQueues::FADE;
            break;
    }
    return material;
}

std::shared_ptr<Material> BuildDefaultMaterial(const Shader* customShader) {
    ModelMaterial description;
    description.name = "Default";
    return BuildMaterial(description, nullptr, customShader);
}

}  // namespace siteview
