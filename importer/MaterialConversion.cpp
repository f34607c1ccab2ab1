// MaterialConversion: material fields and the texture transform extension.
#include "importer/MaterialConversion.h"

#include <tiny_gltf.h>

#include <cmath>

#include "engine/math/MathUtil.h"

namespace siteview {
namespace {

constexpr const char* UNLIT_EXTENSION = "KHR_materials_unlit";
constexpr const char* TEXTURE_TRANSFORM_EXTENSION = "KHR_texture_transform";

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

float Channel(double value) { return std::isfinite(value) ? static_cast<float>(Clamp(value, 0.0, 1.0)) : 1.0f; }

}  // namespace

Vec2 TextureTransform::Apply(Vec2 uv) const {
    const Vec2 scaled{uv.x * scale.x, uv.y * scale.y};
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return {offset.x + c * scaled.x + s * scaled.y, offset.y - s * scaled.x + c * scaled.y};
}

ModelMaterial ConvertMaterial(const tinygltf::Model& model, int materialIndex) {
    const tinygltf::Material& source = model.materials[static_cast<size_t>(materialIndex)];
    ModelMaterial material;
    material.name = source.name;
    const std::vector<double>& factor = source.pbrMetallicRoughness.baseColorFactor;
    if (factor.size() == 4)
        material.baseColor = {Channel(factor[0]), Channel(factor[1]), Channel(factor[2]), Channel(factor[3])};
    const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0) material.baseColorImage = model.textures[static_cast<size_t>(texture)].source;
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

TextureTransform BaseColorTransform(const tinygltf::Model& model, int materialIndex) {
    TextureTransform transform;
    if (materialIndex < 0) return transform;
    const tinygltf::TextureInfo& info =
        model.materials[static_cast<size_t>(materialIndex)].pbrMetallicRoughness.baseColorTexture;
    transform.texCoord = std::max(info.texCoord, 0);
    const auto found = info.extensions.find(TEXTURE_TRANSFORM_EXTENSION);
    if (found == info.extensions.end() || !found->second.IsObject()) return transform;
    const tinygltf::Value& extension = found->second;
    if (extension.Has("offset")) FiniteVec2(extension.Get("offset"), transform.offset);
    if (extension.Has("scale")) FiniteVec2(extension.Get("scale"), transform.scale);
    if (extension.Has("rotation")) FiniteNumber(extension.Get("rotation"), transform.rotation);
    float texCoord = 0;
    if (extension.Has("texCoord") && FiniteNumber(extension.Get("texCoord"), texCoord) && texCoord >= 0 &&
        texCoord < 64) {
        transform.texCoord = static_cast<int>(texCoord);
    }
    return transform;
}

}  // namespace siteview
