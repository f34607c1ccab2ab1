// ModelConverter: a structurally valid glTF model as ModelData — nodes with
// their transforms, meshes, materials, animation clips and scenes. Images are
// not decoded here (ModelReader does that for the ones materials show).
//
// Runs on the importer's worker, converting up to `threads` meshes at once,
// in two steps, so that the model can be handed to the main thread between
// them, before its meshes are done.
// Warnings about what it left out go into
// ModelData::warnings, one line per kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "importer/Loader.h"
#include "importer/ModelData.h"

namespace siteview {

struct GltfAsset;
class ModelStream;

// The conversion's first step, into an empty data: the nodes, materials and
// scenes, with the mesh and texture lists at their final lengths. Throws
// ImportError when the meshes and animations would take more than
// maxConvertedBytes (the same accessor may be named by any number of
// primitives and channels, so a small file could otherwise ask for a huge
// conversion; this is checked before any is made).
void ConvertLayout(const GltfAsset& model, uint64_t maxConvertedBytes, ModelData& data);

// The rest: the meshes, each announced on the stream (when there is one) as
// soon as it is built, then the tangents that normal-mapped materials need
// (to meshes a stream's reader waits to see until the read ends), and the
// animations. Throws ImportError when mesh data is faulty (an index past the
// vertices) or when options are cancelled.
void ConvertMeshesAndAnimations(const GltfAsset& model, const ReadOptions& options, size_t threads, ModelData& data,
                                ModelStream* stream = nullptr);

}  // namespace siteview
