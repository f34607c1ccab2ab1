// MaterialConversion: material fields, textures and the texture transform extension.
#include "importer/MaterialConversion.h"

#include <tiny_gltf.h>

#include <cmath>

#include "engine/math/MathUtil.h"

namespace siteview {
namespace {

constexpr const char* UNLIT_EXTENSION = "KHR_materials_unlit";
constexpr const char* TEXTURE_TRANSFORM_EXTENSION = "KHR_texture_transform";
constexpr const char* EMISSIVE_STRENGTH_EXTENSION = "KHR_materials_emissive_strength";
constexpr int MAX_TEX_COORD = 63;
constexpr float MAX_EMISSIVE_STRENGTH = 1e6f;

bool FiniteNumber(const tinygltf::Value& value, float& out) {
    if (!value.IsNumber()) return false;
    const double number = value.GetNumberAsDouble();
    if (!std::isfinite(number) || std::fabs(number) > 1e30) return false;
    out = static_cast<float>(number);
    return true;
}

bool FiniteVec2(const tinygltf::Value& value, Vec2& out) {
    if (!value.IsArray() || value.ArrayLen() != 2) return false;
    Vec2 read;
    if (!FiniteNumber(value.Get(0), read.x) || !FiniteNumber(value.Get(1), read.y)) return false;
    out = read;
    return true;
}

// A factor kept within [low, high]; fallback where it is not finite.
float Factor(double value, double low, double high, float fallback) {
    return std::isfinite(value) ? static_cast<float>(Clamp(value, low, high)) : fallback;
}

float Channel(double value) { return Factor(value, 0.0, 1.0, 1.0f); }

// The image a texture reference shows, its uv set and its transform.
MaterialTexture ReadTexture(const tinygltf::Model& model, int textureIndex, int texCoord,
                            const tinygltf::ExtensionMap& extensions) {
    MaterialTexture texture;
    if (textureIndex < 0 || static_cast<size_t>(textureIndex) >= model.textures.size()) return texture;
    texture.image = model.textures[static_cast<size_t>(textureIndex)].source;
    texture.texCoord = static_cast<int>(Clamp(texCoord, 0, MAX_TEX_COORD));
    const auto found = extensions.find(TEXTURE_TRANSFORM_EXTENSION);
    if (found == extensions.end() || !found->second.IsObject()) return texture;
    const tinygltf::Value& extension = found->second;
    if (extension.Has("offset")) FiniteVec2(extension.Get("offset"), texture.offset);
    if (extension.Has("scale")) FiniteVec2(extension.Get("scale"), texture.scale);
    if (extension.Has("rotation")) FiniteNumber(extension.Get("rotation"), texture.rotation);
    float overridden = 0;
    if (extension.Has("texCoord") && FiniteNumber(extension.Get("texCoord"), overridden) && overridden >= 0 &&
        overridden <= MAX_TEX_COORD) {
        texture.texCoord = static_cast<int>(overridden);
    }
    return texture;
}

float EmissiveStrength(const tinygltf::Material& source) {
    const auto found = source.extensions.find(EMISSIVE_STRENGTH_EXTENSION);
    if (found == source.extensions.end() || !found->second.IsObject() || !found->second.Has("emissiveStrength")) {
        return 1;
    }
    float strength = 1;
    if (!FiniteNumber(found->second.Get("emissiveStrength"), strength)) return 1;
    return static_cast<float>(Clamp(strength, 0.0f, MAX_EMISSIVE_STRENGTH));
}

}  // namespace

ModelMaterial ConvertMaterial(const tinygltf::Model& model, int materialIndex) {
    const tinygltf::Material& source = model.materials[static_cast<size_t>(materialIndex)];
    const tinygltf::PbrMetallicRoughness& pbr = source.pbrMetallicRoughness;
    ModelMaterial material;
    material.name = source.name;
    const std::vector<double>& factor = pbr.baseColorFactor;
    if (factor.size() == 4)
        material.baseColor = {Channel(factor[0]), Channel(factor[1]), Channel(factor[2]), Channel(factor[3])};
    material.baseColorTexture =
        ReadTexture(model, pbr.baseColorTexture.index, pbr.baseColorTexture.texCoord, pbr.baseColorTexture.extensions);
    material.metallic = Channel(pbr.metallicFactor);
    material.roughness = Channel(pbr.roughnessFactor);
    material.metallicRoughnessTexture =
        ReadTexture(model, pbr.metallicRoughnessTexture.index, pbr.metallicRoughnessTexture.texCoord,
                    pbr.metallicRoughnessTexture.extensions);
    material.normalTexture = ReadTexture(model, source.normalTexture.index, source.normalTexture.texCoord,
                                         source.normalTexture.extensions);
    material.normalScale = Factor(source.normalTexture.scale, -1e6, 1e6, 1.0f);
    material.occlusionTexture = ReadTexture(model, source.occlusionTexture.index, source.occlusionTexture.texCoord,
                                            source.occlusionTexture.extensions);
    material.occlusionStrength = Channel(source.occlusionTexture.strength);
    if (source.emissiveFactor.size() == 3) {
        material.emissive = {Factor(source.emissiveFactor[0], 0, 1, 0), Factor(source.emissiveFactor[1], 0, 1, 0),
                             Factor(source.emissiveFactor[2], 0, 1, 0)};
    }
    material.emissiveStrength = EmissiveStrength(source);
    material.emissiveTexture = ReadTexture(model, source.emissiveTexture.index, source.emissiveTexture.texCoord,
                                           source.emissiveTexture.extensions);
    if (source.alphaMode == "MASK") {
        material.alphaMode = AlphaMode::Mask;
    } else if (source.alphaMode == "BLEND") {
        material.alphaMode = AlphaMode::Blend;
    }
    if (std::isfinite(source.alphaCutoff) && source.alphaCutoff >= 0) {
        material.alphaCutoff = static_cast<float>(std::min(source.alphaCutoff, 1.0));
    }
    material.doubleSided = source.doubleSided;
    material.unlit = source.extensions.count(UNLIT_EXTENSION) > 0;
    return material;
}

int BaseColorTexCoord(const tinygltf::Model& model, int materialIndex) {
    if (materialIndex < 0) return 0;
    return ConvertMaterial(model, materialIndex).baseColorTexture.texCoord;
}

}  // namespace siteview
