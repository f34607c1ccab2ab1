// ModelConverter: a structurally valid glTF model as ModelData — nodes with
// their transforms, meshes, materials, animation clips and scenes. Images are
// not decoded here (ModelReader does that for the ones materials show).
//
// Runs on the importer's worker. Warnings about what it left out go into
// ModelData::warnings, one line per kind.
#pragma once

#include "importer/Loader.h"
#include "importer/ModelData.h"

namespace tinygltf {
class Model;
}

namespace siteview {

// Throws ImportError when mesh data is faulty (an index past the vertices),
// or when options are cancelled.
ModelData ConvertModel(const tinygltf::Model& model, const ReadOptions& options);

}  // namespace siteview
