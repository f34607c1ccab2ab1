// MaterialConversion: glTF materials as plain ModelMaterial descriptions.
//
// Reads the metallic-roughness model (base colour, metallic and roughness
// factors and textures), the normal, occlusion and emissive textures with
// their scale, strength and factor, KHR_materials_emissive_strength, alpha
// mode and cut-off, double-sidedness and KHR_materials_unlit. Every texture
// keeps its KHR_texture_transform (in glTF texture space) for the shader to
// apply; the meshes' texture coordinates stay as the file has them.
#pragma once

#include "importer/ModelData.h"

namespace siteview {

struct GltfAsset;

// materialIndex must name a material of the model.
ModelMaterial ConvertMaterial(const GltfAsset& model, int materialIndex);
// The texture coordinate set the material's base colour texture reads (the
// one the mesh conversion keeps); 0 for -1 or a material without one.
int BaseColorTexCoord(const GltfAsset& model, int materialIndex);

}  // namespace siteview
