// MaterialConversion: glTF materials as plain ModelMaterial descriptions, and
// the texture-coordinate transform of their base colour texture.
//
// Reads the whole metallic-roughness material: base colour factor and
// texture, metallic and roughness factors and texture, normal, occlusion and
// emissive textures with their scale, strength and factor,
// KHR_materials_emissive_strength, alpha mode and cut-off, double-sidedness
// and KHR_materials_unlit. Every texture keeps its uv set and its
// KHR_texture_transform placement; the base colour's transform is also baked
// into each primitive's texture coordinates (the engine's materials carry
// none), so it is handed to the mesh conversion too.
#pragma once

#include "engine/math/Vec2.h"
#include "importer/ModelData.h"

namespace siteview {

struct GltfAsset;

// uv' = offset + rotate(rotation) * (scale * uv), in glTF texture space,
// reading texture coordinate set texCoord.
struct TextureTransform {
    Vec2 offset;
    float rotation = 0;  // radians
    Vec2 scale{1, 1};
    int texCoord = 0;

    bool IsIdentity() const { return offset == Vec2() && rotation == 0 && scale == Vec2(1, 1); }
    Vec2 Apply(Vec2 uv) const;
};

// materialIndex must name a material of the model.
ModelMaterial ConvertMaterial(const GltfAsset& model, int materialIndex);
// The transform of the material's base colour texture; the identity on set 0
// for -1 or a material without one.
TextureTransform BaseColorTransform(const GltfAsset& model, int materialIndex);

}  // namespace siteview
