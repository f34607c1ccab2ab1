// FrameDrawList: everything one camera draws in one frame, as plain data.
//
// The scene fills one list per camera per frame; a rendering backend consumes
// it and tests read it without any graphics context. Line vertices are in the
// space of their batch's model matrix; the view and projection matrices are
// the camera's.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace siteview {

struct LineVertex {
    Vec3 position;
    Color color;
};

// Vertices taken in pairs, each pair one segment.
struct LineBatch {
    Mat4 model = Mat4::Identity();
    std::vector<LineVertex> vertices;

    size_t SegmentCount() const { return vertices.size() / 2; }
};

struct FrameDrawList {
    Mat4 view = Mat4::Identity();
    Mat4 projection = Mat4::Identity();
    Vec3 cameraPosition;
    int viewportWidth = 0;
    int viewportHeight = 0;
    bool fromMainCamera = false;
    std::vector<LineBatch> lines;

    size_t LineSegmentCount() const {
        size_t count = 0;
        for (const LineBatch& batch : lines) count += batch.SegmentCount();
        return count;
    }
};

}  // namespace siteview
