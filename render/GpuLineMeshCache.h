// GpuLineMeshCache: the GPU copies of line meshes, keyed by mesh object.
//
// A LineMesh never changes, so it is uploaded the first time it is drawn and
// kept while it lives; the cache holds a weak reference, so it never keeps a
// mesh alive, and Collect frees the buffers of meshes that are gone (the
// bookkeeping is GpuObjectCache's). The
// vertex layout is the one of the streamed line vertices (position at
// location 0, colour at location 3). Internal to render/; used with its
// context current and destroyed before it.
#pragma once

#include <GLES3/gl3.h>

#include <memory>

#include "render/GpuObjectCache.h"

namespace siteview {

class LineMesh;

struct GpuLineMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLsizei vertexCount = 0;
};

class GpuLineMeshCache {
public:
    GpuLineMeshCache();
    GpuLineMeshCache(const GpuLineMeshCache&) = delete;
    GpuLineMeshCache& operator=(const GpuLineMeshCache&) = delete;

    // The mesh's buffer, uploaded first when new.
    const GpuLineMesh& Get(const std::shared_ptr<const LineMesh>& mesh);
    // Frees the buffers of meshes that no longer exist.
    void Collect();

    size_t Size() const { return entries_.Size(); }
    // Uploads since the last call.
    int TakeUploadCount() { return entries_.TakeUploadCount(); }

private:
    GpuObjectCache<LineMesh, GpuLineMesh> entries_;
};

}  // namespace siteview
