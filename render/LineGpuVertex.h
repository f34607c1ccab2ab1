// LineGpuVertex: the vertex layout of every line the backend draws, streamed
// or cached: position at location 0, colour at location 3. Internal to render/.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>

#include "engine/draw/LineMesh.h"

namespace siteview {

struct LineGpuVertex {
    float position[3];
    float color[4];

    static LineGpuVertex From(const LineVertex& vertex) {
        return {{vertex.position.x, vertex.position.y, vertex.position.z},
                {vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a}};
    }

    // Points the bound vertex array's attributes into the bound buffer.
    static void DescribeLayout() {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineGpuVertex),
                              reinterpret_cast<const void*>(offsetof(LineGpuVertex, position)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(LineGpuVertex),
                              reinterpret_cast<const void*>(offsetof(LineGpuVertex, color)));
    }
};

}  // namespace siteview
