// ImportSettings: how an importer reads and builds what it imports. Each
// operation of the importer takes a copy when it starts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "importer/Loader.h"
#include "importer/MemoryBudget.h"
#include "importer/ModelReader.h"

namespace siteview {

// Which colliders imported meshes get. Mesh and convex-mesh colliders are
// built as boxes of the mesh bounds, with one information line per import.
enum class ColliderKind { None = 0, Box = 1, Mesh = 2, ConvexMesh = 3 };

struct ImportSettings {
    // The object the imported scene is built under; empty: the scene root.
    Ref<SceneObject> sceneParent;
    ColliderKind collider = ColliderKind::None;
    // The highest shader level of detail the materials may use. The built-in
    // shaders have a single level each, so any value builds the same materials.
    int maximumLod = 300;
    // Seconds a web request may wait to connect, or without data; 0 or less:
    // no limit.
    int timeoutSeconds = 8;
    // Seconds a whole web request may take; 0 or less: no limit.
    int transferDeadlineSeconds = 120;
    // The average rate a web request must keep once its first
    // minimumRateGraceSeconds are over; 0: no minimum.
    uint64_t minimumBytesPerSecond = 1024;
    int minimumRateGraceSeconds = 10;
    // Read, parse and decode on a worker thread. Off, that work runs on the
    // main thread within one frame; the building is spread over frames either way.
    bool multithreaded = true;
    // The built-in shader every imported material uses instead of its own.
    std::optional<std::string> customShaderName;
    // The most bytes one import reads: the model and everything it refers to.
    uint64_t sizeCapBytes = ReadOptions::DEFAULT_MAX_BYTES;
    // The most decoded memory one import holds: buffers, pictures and meshes.
    uint64_t memoryBudgetBytes = MemoryBudget::DEFAULT_BYTES;
    // The largest texture side; bigger pictures are scaled down as they are read.
    int maxTextureSize = ModelRequest::DEFAULT_MAX_TEXTURE_SIZE;
};

}  // namespace siteview
