// GpuMeshCache: interleaving, uploading and freeing mesh buffers.
#include "render/GpuMeshCache.h"

#include <climits>
#include <cstddef>
#include <vector>

#include "engine/graphics/Mesh.h"

namespace siteview {
namespace {

// The vertex layout every program reads: locations 0 to 4.
struct GpuVertex {
    // Sixteen floats in a row, 64 bytes a vertex: the normal starts at byte 12, uv at 24, color at
    // 32 and tangent at 48. Make takes these offsets from the struct, but a changed array length
    // also needs its size there changed.
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
    float tangent[4];
};

// Builds one vertex per position; the positions alone set the count. An attribute list is used
// whole or not at all: with 4 positions and 3 normals, all 4 vertices get the up normal.
std::vector<GpuVertex> Interleave(const Mesh& mesh) {
    const std::vector<Vec3>& positions = mesh.Vertices();
    const size_t count = positions.size();
    // Attributes of the wrong length are ignored in favour of defaults.
    const bool hasNormals = mesh.Normals().size() == count;
    const bool hasUv = mesh.Uv().size() == count;
    const bool hasColors = mesh.Colors().size() == count;
    const bool hasTangents = mesh.Tangents().size() == count;
    std::vector<GpuVertex> vertices(count);
    for (size_t i = 0; i < count; ++i) {
        const Vec3 normal = hasNormals ? mesh.Normals()[i] : Vec3::Up();
        const Vec2 uv = hasUv ? mesh.Uv()[i] : Vec2();
        const Color color = hasColors ? mesh.Colors()[i] : Color::White();
        const Vec4 tangent = hasTangents ? mesh.Tangents()[i] : Vec4(1, 0, 0, 1);
        vertices[i] = {{positions[i].x, positions[i].y, positions[i].z},
                       {normal.x, normal.y, normal.z},
                       {uv.x, uv.y},
                       {color.r, color.g, color.b, color.a},
                       {tangent.x, tangent.y, tangent.z, tangent.w}};
    }
    return vertices;
}

// Whole triangles whose indices all name a vertex; the rest are dropped.
std::vector<uint32_t> ValidTriangles(const Mesh& mesh) {
    const std::vector<uint32_t>& triangles = mesh.Triangles();
    const size_t vertexCount = mesh.Vertices().size();
    std::vector<uint32_t> valid;
    valid.reserve(triangles.size());
    // Writing i + 2 < size rather than i < size - 2 avoids unsigned wraparound on an empty list.
    // With 7 indices the loop takes 0 to 2 and 3 to 5 and leaves the last one out.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // An index past the end would make the GPU read outside the vertex buffer. With 4
        // vertices, the triangle 2, 3, 4 is skipped whole, since 4 is not below 4.
        if (triangles[i] >= vertexCount || triangles[i + 1] >= vertexCount || triangles[i + 2] >= vertexCount) continue;
        valid.insert(valid.end(), {triangles[i], triangles[i + 1], triangles[i + 2]});
    }
    return valid;
}

// Applies to the bound vertex array and array buffer; with a buffer bound, GL takes the pointer
// argument as a byte offset into it.
void SetAttribute(GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                          reinterpret_cast<const void*>(offset));
}

void Make(GpuMesh& entry) {
    glGenVertexArrays(1, &entry.vertexArray);
    glGenBuffers(1, &entry.vertexBuffer);
    glGenBuffers(1, &entry.indexBuffer);
    glBindVertexArray(entry.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, entry.vertexBuffer);
    // The index buffer binding is part of the vertex array's state, so binding it here lets a draw
    // find the indices by binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.indexBuffer);
    SetAttribute(0, 3, offsetof(GpuVertex, position));
    SetAttribute(1, 3, offsetof(GpuVertex, normal));
    SetAttribute(2, 2, offsetof(GpuVertex, uv));
    SetAttribute(3, 4, offsetof(GpuVertex, color));
    SetAttribute(4, 4, offsetof(GpuVertex, tangent));
    // Unbound so that later index buffer bindings do not change this entry.
    glBindVertexArray(0);
}

void Free(GpuMesh& entry) {
    glDeleteVertexArrays(1, &entry.vertexArray);
    glDeleteBuffers(1, &entry.vertexBuffer);
    glDeleteBuffers(1, &entry.indexBuffer);
}

void Upload(const Mesh& mesh, GpuMesh& target) {
    const std::vector<GpuVertex> vertices = Interleave(mesh);
    std::vector<uint32_t> triangles = ValidTriangles(mesh);
    // indexCount is a signed 32-bit value; a list too long for it becomes empty, so the mesh has
    // nothing to draw.
    if (triangles.size() > static_cast<size_t>(INT_MAX)) triangles.clear();
    // Without this, binding the index buffer below, and then 0, would overwrite the index buffer
    // of whichever vertex array was bound, leaving that mesh without its indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, target.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, target.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(uint32_t)),
                 triangles.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Counts the indices that were kept, not those in the mesh, so it matches the buffer just
    // filled.
    target.indexCount = static_cast<GLsizei>(triangles.size());
}

}  // namespace

GpuMeshCache::GpuMeshCache() : entries_(Make, Free) {}

// mesh must not be null, as its version is read before the lookup. An upload refills the entry's
// existing buffers, so their GL names stay the same when the version changes.
const GpuMesh& GpuMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    return entries_.Get(mesh.get(), mesh, mesh->Version(), [&mesh](GpuMesh& entry) { Upload(*mesh, entry); });
}

void GpuMeshCache::Collect() { entries_.Collect(); }

}  // namespace siteview
