// ModelConverter: a structurally valid glTF model as ModelData — nodes with
// their transforms, meshes, materials, animation clips and scenes. Images are
// not decoded here (ModelReader does that for the ones materials show).
//
// Runs on the importer's worker, converting up to `threads` meshes at once.
// Warnings about what it left out go into
// ModelData::warnings, one line per kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "importer/Loader.h"
#include "importer/ModelData.h"

namespace siteview {

struct GltfAsset;

// Throws ImportError when mesh data is faulty (an index past the vertices),
// when the meshes and animations would take more than maxConvertedBytes (the
// same accessor may be named by any number of primitives and channels, so a
// small file could otherwise ask for a huge conversion; this is checked
// before any is made), or when options are cancelled.
ModelData ConvertModel(const GltfAsset& model, const ReadOptions& options, uint64_t maxConvertedBytes,
                       size_t threads = 1);

}  // namespace siteview
