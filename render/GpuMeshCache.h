// GpuMeshCache: the GPU copies of meshes, keyed by mesh object.
//
// A mesh is uploaded the first time it is drawn and again only when its
// Version changes; the cache holds a weak reference, so it never keeps a mesh
// alive, and Collect frees the buffers of meshes that are gone. Internal to
// render/; used with its context current and destroyed before it.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace siteview {

class Mesh;

struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    std::weak_ptr<const Mesh> owner;
};

class GpuMeshCache {
public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // The mesh's buffers, uploaded first when new or stale.
    const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
    // Frees the buffers of meshes that no longer exist.
    void Collect();

    size_t Size() const { return entries_.size(); }
    // Uploads since the last call.
    int TakeUploadCount();

private:
    void Upload(const Mesh& mesh, GpuMesh& target);

    std::unordered_map<const Mesh*, GpuMesh> entries_;
    int uploads_ = 0;
};

}  // namespace siteview
