// ModelReader: everything an import does before the main thread builds
// objects — read the model file through its loader, check its framing and
// nesting, parse it (buffers and images read through the loader too), refuse
// unsupported required extensions and structural faults, decode compressed
// meshes, convert it, and decode the images its materials show (each
// distinct picture once, scaled to the texture size), all within the
// import's memory budget.
//
// ReadModel is one blocking call, made on the importer's worker thread when
// the import is multithreaded; it then converts meshes, decodes pictures and
// long data URIs on several threads of its own, the pictures beside the
// conversion. Without threads it does all of it in order on the calling
// thread. It touches nothing but the request. It logs nothing: warnings travel in the
// result, failures as the ImportError or NetworkError it throws.
#pragma once

#include <memory>
#include <string>

#include "engine/image/ImageDecoder.h"
#include "importer/Loader.h"
#include "importer/MemoryBudget.h"
#include "importer/ModelData.h"

namespace siteview {

class ModelStream;

struct ModelRequest {
    static constexpr int DEFAULT_MAX_JSON_DEPTH = 64;
    static constexpr int DEFAULT_MAX_NODE_DEPTH = 256;
    static constexpr int DEFAULT_MAX_TEXTURE_SIZE = 4096;

    std::shared_ptr<const Loader> loader;
    std::string fileName;
    ReadOptions read;
    int maxJsonDepth = DEFAULT_MAX_JSON_DEPTH;
    int maxNodeDepth = DEFAULT_MAX_NODE_DEPTH;
    ImageLimits imageLimits;
    // The decoded memory the import may hold: buffers, pictures and meshes.
    uint64_t memoryBudgetBytes = MemoryBudget::DEFAULT_BYTES;
    // Pictures wider or taller than this are scaled down before they are kept.
    int maxTextureSize = DEFAULT_MAX_TEXTURE_SIZE;
    // Decode images on a thread of their own while the meshes convert.
    bool parallel = true;
    // When set, the model is published on it before its meshes are converted
    // (see ModelStream); the result is the same model, complete.
    std::shared_ptr<ModelStream> stream;
};

std::shared_ptr<ModelData> ReadModel(const ModelRequest& request);

// The extensions a model may require: KHR_materials_unlit,
// KHR_texture_transform, KHR_mesh_quantization, EXT_meshopt_compression and
// KHR_draco_mesh_compression.
bool IsSupportedExtension(const std::string& name);

}  // namespace siteview
