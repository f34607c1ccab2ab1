// GpuLineMeshCache: uploading and freeing line mesh buffers.
#include "render/GpuLineMeshCache.h"

#include <climits>
#include <vector>

#include "engine/draw/LineMesh.h"
#include "render/LineGpuVertex.h"

namespace siteview {
namespace {

void Free(GpuLineMesh& entry) {
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertexBuffer);
}

}  // namespace

GpuLineMeshCache::~GpuLineMeshCache() {
    for (auto& [key, entry] : entries_) Free(entry);
}

const GpuLineMesh& GpuLineMeshCache::Get(const std::shared_ptr<const LineMesh>& mesh) {
    GpuLineMesh& entry = entries_[mesh.get()];
    if (entry.vertexArray == 0) {
        glGenVertexArrays(1, &entry.vertexArray);
        glGenBuffers(1, &entry.vertexBuffer);
        glBindVertexArray(entry.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
        LineGpuVertex::DescribeLayout();
        glBindVertexArray(0);
    }
    // An expired owner means a new mesh now lives at the old one's address.
    if (entry.owner.expired()) {
        Upload(*mesh, entry);
        entry.owner = mesh;
    }
    return entry;
}

void GpuLineMeshCache::Upload(const LineMesh& mesh, GpuLineMesh& target) {
    const std::vector<LineVertex>& source = mesh.Vertices();
    const size_t count = source.size() > static_cast<size_t>(INT_MAX) ? 0 : source.size();
    std::vector<LineGpuVertex> vertices;
    vertices.reserve(count);
    for (size_t i = 0; i < count; ++i) vertices.push_back(LineGpuVertex::From(source[i]));
    glBindBuffer(GL_ARRAY_BUFFER, target.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineGpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    target.vertexCount = static_cast<GLsizei>(count);
    ++uploads_;
}

void GpuLineMeshCache::Collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

int GpuLineMeshCache::TakeUploadCount() {
    const int count = uploads_;
    uploads_ = 0;
    return count;
}

}  // namespace siteview
