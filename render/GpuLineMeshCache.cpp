// GpuLineMeshCache: uploading and freeing line mesh buffers.
#include "render/GpuLineMeshCache.h"

#include <climits>
#include <vector>

#include "engine/draw/LineMesh.h"
#include "render/LineGpuVertex.h"

namespace siteview {
namespace {

// A line mesh never changes: every mesh is at this version.
constexpr uint64_t LINE_MESH_VERSION = 0;

// The vertex array records which buffer each attribute reads at the moment the layout is
// described, so both must be bound before DescribeLayout. Later uploads refill the same buffer and
// need no new layout.
void Make(GpuLineMesh& entry) {
    glGenVertexArrays(1, &entry.vertexArray);
    glGenBuffers(1, &entry.vertexBuffer);
    glBindVertexArray(entry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    LineGpuVertex::DescribeLayout();
    glBindVertexArray(0);
}

void Free(GpuLineMesh& entry) {
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertexBuffer);
}

void Upload(const LineMesh& mesh, GpuLineMesh& target) {
    const std::vector<LineVertex>& source = mesh.Vertices();
    // vertexCount is a signed 32-bit value, so a mesh with more than INT_MAX vertices is uploaded
    // as empty rather than with a wrapped count.
    const size_t count = source.size() > static_cast<size_t>(INT_MAX) ? 0 : source.size();
    std::vector<LineGpuVertex> vertices;
    vertices.reserve(count);
    for (size_t i = 0; i < count; ++i) vertices.push_back(LineGpuVertex::From(source[i]));
    glBindBuffer(GL_ARRAY_BUFFER, target.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineGpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    target.vertexCount = static_cast<GLsizei>(count);
}

}  // namespace

GpuLineMeshCache::GpuLineMeshCache() : entries_(Make, Free) {}

// With a constant version, only a missing or expired owner triggers the upload; a new slot's owner
// counts as expired. The reference stays valid until Collect frees the entry, even when other
// meshes are added.
const GpuLineMesh& GpuLineMeshCache::Get(const std::shared_ptr<const LineMesh>& mesh) {
    return entries_.Get(mesh.get(), mesh, LINE_MESH_VERSION, [&mesh](GpuLineMesh& entry) { Upload(*mesh, entry); });
}

void GpuLineMeshCache::Collect() { entries_.Collect(); }

}  // namespace siteview
