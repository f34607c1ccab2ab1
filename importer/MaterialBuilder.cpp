// MaterialBuilder: render states per alpha mode, and the metallic-roughness properties.
#include "importer/MaterialBuilder.h"

#include <algorithm>
#include <cmath>

namespace siteview {
namespace {

// Scaling alpha by this much makes the shader's test at 0.5 act as a test at
// `cutoff`; a cut-off of 0 keeps every fragment with any alpha at all.
float CutoffScale(float cutoff) {
    constexpr float TEST_THRESHOLD = 0.5f;
    constexpr float SMALLEST_CUTOFF = 1e-6f;
    // A cut-off of 0.25 gives 2, so an alpha of 0.25 lands exactly on 0.5. The floor keeps a
    // cut-off of 0 from dividing by zero and limits the scale to 500000.
    return TEST_THRESHOLD / std::max(cutoff, SMALLEST_CUTOFF);
}

bool IsLit(const Shader& shader) {
    return shader.Kind() == ShaderKind::StandardLit || shader.Kind() == ShaderKind::TransparentLit;
}

std::shared_ptr<Texture> TextureOf(std::span<const std::shared_ptr<Texture>> textures, int image) {
    // A negative index is how a material says it has no texture; it ends as a null map, like an
    // index past the end.
    if (image < 0 || static_cast<size_t>(image) >= textures.size()) return nullptr;
    return textures[static_cast<size_t>(image)];
}

MaterialMap MapOf(std::span<const std::shared_ptr<Texture>> textures, const MaterialTexture& texture) {
    return {TextureOf(textures, texture.image), EngineUvTransform(texture)};
}

void SetSurface(Material& material, const ModelMaterial& description,
                std::span<const std::shared_ptr<Texture>> textures) {
    material.metallic = description.metallic;
    material.roughness = description.roughness;
    material.metallicRoughnessMap = MapOf(textures, description.metallicRoughnessTexture);
    material.normalMap = MapOf(textures, description.normalTexture);
    material.normalScale = description.normalScale;
    material.occlusionMap = MapOf(textures, description.occlusionTexture);
    material.occlusionStrength = description.occlusionStrength;
    const float strength = description.emissiveStrength;
    // The strength is not limited to 1, so the emission may exceed 1 for glowing surfaces; its
    // alpha stays 1.
    material.emission = {description.emissive.x * strength, description.emissive.y * strength,
                         description.emissive.z * strength, 1};
    material.emissionMap = MapOf(textures, description.emissiveTexture);
}

}  // namespace

UvTransform EngineUvTransform(const MaterialTexture& texture) {
    const float s = std::sin(texture.rotation);
    const float c = std::cos(texture.rotation);
    UvTransform transform;
    transform.scale = texture.scale;
    transform.rotation = -texture.rotation;
    // Putting v = 1 - V into the glTF transform and flipping the result turns the rotation round
    // and leaves these constants as the offset. Without rotation or offset, a scale.y of 0.5 gives
    // an offset.y of 0.5: the upper half of the picture, which is v 0 to 0.5 in glTF and 0.5 to 1
    // here. A scale of 1 gives offset 0.
    transform.offset = {texture.offset.x + s * texture.scale.y, 1 - texture.offset.y - c * texture.scale.y};
    return transform;
}

std::shared_ptr<Material> BuildMaterial(const ModelMaterial& description,
                                        std::span<const std::shared_ptr<Texture>> textures,
                                        const Shader* customShader) {
    const Shader& builtIn = description.unlit ? Shader::UnlitTransparentTexture() : Shader::Standard();
    const Shader& shader = customShader ? *customShader : builtIn;
    auto material = std::make_shared<Material>(shader);
    material->name = description.name;
    material->color = description.baseColor;
    // glTF colour factors are linear values, so the colour must not be taken for sRGB.
    material->colorIsLinear = true;
    // The shader actually chosen decides, not description.unlit: a lit custom shader gets the
    // surface values even for an unlit material, and an unlit one leaves them out for a lit
    // material.
    if (IsLit(shader)) SetSurface(*material, description, textures);
    material->mainTexture = TextureOf(textures, description.baseColorTexture.image);
    material->mainTextureTransform = EngineUvTransform(description.baseColorTexture);
    material->SetInt(MaterialInt::Cull, description.doubleSided ? Material::CULL_OFF : Material::CULL_BACK);
    switch (description.alphaMode) {
        case AlphaMode::Opaque:
            // The unlit shader is a transparent one: keep an opaque unlit material with the opaque meshes.
            if (description.unlit) material->renderQueue = RenderQueues::OPAQUE;
            break;
        case AlphaMode::Mask:
            material->EnableKeyword(MaterialKeyword::AlphaTest);
            // This scales the alpha set from baseColor above, so it has to come after it. An alpha
            // of 1 with a cut-off of 0.25 becomes 2, which is past the usual range on purpose.
            material->color.a *= CutoffScale(description.alphaCutoff);
            material->renderQueue = RenderQueues::CUT_OUT;
            break;
        case AlphaMode::Blend:
            material->EnableKeyword(MaterialKeyword::AlphaBlend);
            material->SetInt(MaterialInt::SourceBlend, Material::BLEND_SOURCE_ALPHA);
            material->SetInt(MaterialInt::DestinationBlend, Material::BLEND_ONE_MINUS_SOURCE_ALPHA);
            // A blended surface that wrote depth would hide whatever is drawn behind it later; the
            // FADE queue puts it after the opaque and cut-out ones.
            material->SetInt(MaterialInt::DepthWrite, 0);
            material->renderQueue = RenderQueues::FADE;
            break;
    }
    return material;
}

std::shared_ptr<Material> BuildDefaultMaterial(const Shader* customShader) {
    // Everything but the name keeps the defaults of ModelMaterial, and the empty texture span
    // means no map can resolve.
    ModelMaterial description;
    description.name = "Default";
    return BuildMaterial(description, {}, customShader);
}

}  // namespace siteview
