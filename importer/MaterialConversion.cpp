// MaterialConversion: material fields, clamped to their ranges, and the
// texture transform extension of every texture.
#include "importer/MaterialConversion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "importer/GltfAsset.h"

namespace siteview {
namespace {

// A channel that is not finite becomes 1, while 1.7 is clamped to 1 and -0.2 to 0.
float Channel(double value) { return std::isfinite(value) ? static_cast<float>(Clamp(value, 0.0, 1.0)) : 1.0f; }

// A factor in [low, high]; fallback when it is not finite.
float Factor(double value, double low, double high, float fallback) {
    return std::isfinite(value) ? static_cast<float>(Clamp(value, low, high)) : fallback;
}

// The image a texture reference shows, the uv set it reads and its
// KHR_texture_transform placement (whose texCoord, when given, wins).
MaterialTexture TextureOf(const GltfAsset& model, const GltfTextureInfo& info) {
    MaterialTexture texture;
    // A negative index means no texture: the caller gets the defaults of MaterialTexture. Other
    // indices must lie within model.textures.
    if (info.index < 0) return texture;
    texture.image = model.textures[static_cast<size_t>(info.index)].source;
    texture.texCoord = std::max(info.texCoord, 0);
    if (!info.transform) return texture;
    texture.offset = info.transform->offset;
    texture.rotation = info.transform->rotation;
    texture.scale = info.transform->scale;
    // This has to follow the assignment from info.texCoord, which it overrides.
    if (info.transform->texCoord) texture.texCoord = *info.transform->texCoord;
    return texture;
}

}  // namespace

ModelMaterial ConvertMaterial(const GltfAsset& model, int materialIndex) {
    const GltfMaterial& source = model.materials[static_cast<size_t>(materialIndex)];
    ModelMaterial material;
    material.name = source.name;
    const std::vector<double>& factor = source.baseColorFactor;
    // A factor without exactly four numbers is ignored, and the default colour of ModelMaterial
    // stays.
    if (factor.size() == 4)
        material.baseColor = {Channel(factor[0]), Channel(factor[1]), Channel(factor[2]), Channel(factor[3])};
    material.baseColorTexture = TextureOf(model, source.baseColorTexture);

    material.metallic = Factor(source.metallicFactor, 0, 1, 1);
    material.roughness = Factor(source.roughnessFactor, 0, 1, 1);
    material.metallicRoughnessTexture = TextureOf(model, source.metallicRoughnessTexture);
    material.normalTexture = TextureOf(model, source.normalTexture);
    // The normal scale may be negative, so it has no range of its own. The bounds only keep the
    // double within what a float can hold, so that the cast stays finite.
    material.normalScale = Factor(source.normalScale, -1e30, 1e30, 1);
    material.occlusionTexture = TextureOf(model, source.occlusionTexture);
    material.occlusionStrength = Factor(source.occlusionStrength, 0, 1, 1);
    const std::vector<double>& emissive = source.emissiveFactor;
    // Here the fallback is 0, not 1 as for the other factors: a broken emissive channel gives no
    // light instead of full light.
    if (emissive.size() == 3)
        material.emissive = {Factor(emissive[0], 0, 1, 0), Factor(emissive[1], 0, 1, 0), Factor(emissive[2], 0, 1, 0)};
    // With the emissive channels at most 1, this bound also keeps their product with the strength
    // finite in BuildMaterial.
    material.emissiveStrength = Factor(source.emissiveStrength, 0, 1e30, 1);
    material.emissiveTexture = TextureOf(model, source.emissiveTexture);

    // Any other text, "OPAQUE" included, leaves the mode ModelMaterial starts with.
    if (source.alphaMode == "MASK") {
        material.alphaMode = AlphaMode::Mask;
    } else if (source.alphaMode == "BLEND") {
        material.alphaMode = AlphaMode::Blend;
    }
    // A negative or non-finite cut-off keeps the default, and one above 1 becomes 1.
    if (std::isfinite(source.alphaCutoff) && source.alphaCutoff >= 0) {
        material.alphaCutoff = static_cast<float>(std::min(source.alphaCutoff, 1.0));
    }
    material.doubleSided = source.doubleSided;
    material.unlit = source.unlit;
    return material;
}

int BaseColorTexCoord(const GltfAsset& model, int materialIndex) {
    if (materialIndex < 0) return 0;
    // Going through TextureOf lets the transform's texCoord win here as well, so this names the
    // same uv set as ConvertMaterial does. A primitive without a material, index -1, reads set 0.
    return TextureOf(model, model.materials[static_cast<size_t>(materialIndex)].baseColorTexture).texCoord;
}

}  // namespace siteview
