// MaterialConversion: material fields, clamped to their ranges, and the
// texture transform extension.
#include "importer/MaterialConversion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "importer/GltfAsset.h"

namespace siteview {
namespace {

float Channel(double value) { return std::isfinite(value) ? static_cast<float>(Clamp(value, 0.0, 1.0)) : 1.0f; }

// A factor in [low, high]; fallback when it is not finite.
float Factor(double value, double low, double high, float fallback) {
    return std::isfinite(value) ? static_cast<float>(Clamp(value, low, high)) : fallback;
}

TextureTransform TransformOf(const GltfTextureInfo& info) {
    TextureTransform transform;
    transform.texCoord = std::max(info.texCoord, 0);
    if (!info.transform) return transform;
    transform.offset = info.transform->offset;
    transform.rotation = info.transform->rotation;
    transform.scale = info.transform->scale;
    if (info.transform->texCoord) transform.texCoord = *info.transform->texCoord;
    return transform;
}

MaterialTexture TextureOf(const GltfAsset& model, const GltfTextureInfo& info) {
    MaterialTexture texture;
    if (info.index < 0) return texture;
    texture.image = model.textures[static_cast<size_t>(info.index)].source;
    const TextureTransform transform = TransformOf(info);
    texture.texCoord = transform.texCoord;
    texture.offset = transform.offset;
    texture.rotation = transform.rotation;
    texture.scale = transform.scale;
    return texture;
}

}  // namespace

Vec2 TextureTransform::Apply(Vec2 uv) const {
    const Vec2 scaled{uv.x * scale.x, uv.y * scale.y};
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return {offset.x + c * scaled.x + s * scaled.y, offset.y - s * scaled.x + c * scaled.y};
}

ModelMaterial ConvertMaterial(const GltfAsset& model, int materialIndex) {
    const GltfMaterial& source = model.materials[static_cast<size_t>(materialIndex)];
    ModelMaterial material;
    material.name = source.name;
    const std::vector<double>& factor = source.baseColorFactor;
    if (factor.size() == 4)
        material.baseColor = {Channel(factor[0]), Channel(factor[1]), Channel(factor[2]), Channel(factor[3])};
    const int texture = source.baseColorTexture.index;
    if (texture >= 0) material.baseColorImage = model.textures[static_cast<size_t>(texture)].source;

    material.metallic = Factor(source.metallicFactor, 0, 1, 1);
    material.roughness = Factor(source.roughnessFactor, 0, 1, 1);
    material.metallicRoughnessTexture = TextureOf(model, source.metallicRoughnessTexture);
    material.normalTexture = TextureOf(model, source.normalTexture);
    material.normalScale = Factor(source.normalScale, -1e30, 1e30, 1);
    material.occlusionTexture = TextureOf(model, source.occlusionTexture);
    material.occlusionStrength = Factor(source.occlusionStrength, 0, 1, 1);
    const std::vector<double>& emissive = source.emissiveFactor;
    if (emissive.size() == 3)
        material.emissive = {Factor(emissive[0], 0, 1, 0), Factor(emissive[1], 0, 1, 0), Factor(emissive[2], 0, 1, 0)};
    material.emissiveStrength = Factor(source.emissiveStrength, 0, 1e30, 1);
    material.emissiveTexture = TextureOf(model, source.emissiveTexture);

    if (source.alphaMode == "MASK") {
        material.alphaMode = AlphaMode::Mask;
    } else if (source.alphaMode == "BLEND") {
        material.alphaMode = AlphaMode::Blend;
    }
    if (std::isfinite(source.alphaCutoff) && source.alphaCutoff >= 0) {
        material.alphaCutoff = static_cast<float>(std::min(source.alphaCutoff, 1.0));
    }
    material.doubleSided = source.doubleSided;
    material.unlit = source.unlit;
    return material;
}

TextureTransform BaseColorTransform(const GltfAsset& model, int materialIndex) {
    if (materialIndex < 0) return {};
    return TransformOf(model.materials[static_cast<size_t>(materialIndex)].baseColorTexture);
}

}  // namespace siteview
