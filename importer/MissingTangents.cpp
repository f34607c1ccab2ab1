// MissingTangents: which primitives need generated tangents.
#include "importer/MissingTangents.h"

namespace siteview {

void AddMissingTangents(ModelData& model) {
    for (ModelMesh& mesh : model.meshes) {
        for (ModelPrimitive& primitive : mesh.primitives) {
            // A material of -1 means the default material, which has no entry in the list to look
            // up.
            if (!primitive.mesh || primitive.material < 0 ||
                static_cast<size_t>(primitive.material) >= model.materials.size()) {
                continue;
            }
            const bool normalMapped = model.materials[static_cast<size_t>(primitive.material)].normalTexture.image >= 0;
            // ConvertMesh sets tangents only when there is one per vertex, so unequal counts mean
            // they are missing. A mesh without vertices compares 0 with 0 and is left alone.
            if (normalMapped && primitive.mesh->Tangents().size() != primitive.mesh->Vertices().size()) {
                primitive.mesh->RecalculateTangents();
            }
        }
    }
}

}  // namespace siteview
