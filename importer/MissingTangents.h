// MissingTangents: tangents for the meshes of a model that are drawn with a
// normal map but brought none of their own. Runs on the worker, after the
// meshes and materials are converted.
#pragma once

#include "importer/ModelData.h"

namespace siteview {

// Gives every primitive whose material has a normal texture, and whose mesh
// has no tangents, the mesh's generated ones (Mesh::RecalculateTangents).
void AddMissingTangents(ModelData& model);

}  // namespace siteview
