// GpuMeshCache: the GPU copies of meshes, keyed by mesh object.
//
// A mesh is uploaded the first time it is drawn and again only when its
// Version changes; the cache holds a weak reference, so it never keeps a mesh
// alive, and Collect frees the buffers of meshes that are gone (the
// bookkeeping is GpuObjectCache's). Internal to render/; used with its context
// current and destroyed before it.
#pragma once

#include <GLES3/gl3.h>

#include <memory>

#include "render/GpuObjectCache.h"

namespace siteview {

class Mesh;

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

class GpuMeshCache {
public:
    GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The mesh's buffers, uploaded first when new or stale.
    const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
    // Frees the buffers of meshes that no longer exist.
    void Collect();

    size_t Size() const { return entries_.Size(); }
    // Uploads since the last call.
    int TakeUploadCount() { return entries_.TakeUploadCount(); }

private:
    GpuObjectCache<Mesh, GpuMesh> entries_;
};

}  // namespace siteview
