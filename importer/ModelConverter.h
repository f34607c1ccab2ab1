// ModelConverter: a structurally valid glTF model as ModelData — nodes with
// their transforms, meshes, materials, animation clips and scenes. Images are
// not decoded here (ModelReader does that for the ones materials show).
//
// Runs on the importer's worker, converting up to `threads` meshes at once,
// and may hand the model to the main thread before its meshes are done.
// Warnings about what it left out go into
// ModelData::warnings, one line per kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "importer/Loader.h"
#include "importer/ModelData.h"

namespace siteview {

struct GltfAsset;
class ModelStream;

// Fills into, which starts empty. Throws ImportError when mesh data is
// faulty (an index past the vertices), when the meshes and animations would
// take more than maxConvertedBytes (the same accessor may be named by any
// number of primitives and channels, so a small file could otherwise ask for
// a huge conversion; this is checked before any is made), or when options
// are cancelled. With a stream, the model is published on it
// once the nodes, materials and scenes are converted, and each mesh is
// announced as soon as it is built; tangents the materials need are added
// afterwards, to meshes the stream's reader waits to see until the read ends.
void ConvertModel(const GltfAsset& model, const ReadOptions& options, uint64_t maxConvertedBytes, size_t threads,
                  const std::shared_ptr<ModelData>& into, ModelStream* stream = nullptr);

}  // namespace siteview
