// LineMesh: line segments built once and drawn by many frames.
//
// Lines that change only when their owner changes (a grid lattice, the frame
// of a building floor) are built into a LineMesh when they change, and every
// frame hands the same mesh to its draw list (LineRecorder::DrawMesh) instead
// of recording the segments again. A LineMesh is immutable: a change builds a
// new one, so a draw list that still holds the old mesh draws what it
// recorded. It is shared by its owner and the draw lists; the rendering
// backend keeps its uploaded copy as long as the mesh lives.
//
// LineVertices is what a line batch holds: the vertices recorded for this
// frame only, or a shared LineMesh; either reads as one array of vertices.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace siteview {

struct LineVertex {
    Vec3 position;
    Color color;
};

class LineMesh {
public:
    // Vertices taken in pairs, each pair one segment; an odd last vertex is
    // dropped.
    explicit LineMesh(std::vector<LineVertex> vertices);

    const std::vector<LineVertex>& Vertices() const { return vertices_; }
    size_t SegmentCount() const { return vertices_.size() / 2; }

private:
    std::vector<LineVertex> vertices_;
};

class LineVertices {
public:
    using const_iterator = std::vector<LineVertex>::const_iterator;

    LineVertices() = default;
    LineVertices(std::initializer_list<LineVertex> vertices) : recorded_(vertices) {}
    // The vertices of a shared mesh (none for null).
    explicit LineVertices(std::shared_ptr<const LineMesh> mesh) : shared_(std::move(mesh)) {}

    size_t size() const { return View().size(); }
    bool empty() const { return View().empty(); }
    const LineVertex& operator[](size_t index) const { return View()[index]; }
    const_iterator begin() const { return View().begin(); }
    const_iterator end() const { return View().end(); }

    // Recording appends to vertices of the batch's own; shared vertices are
    // copied first, so the mesh itself never changes.
    void push_back(const LineVertex& vertex);
    void pop_back();

    // The shared mesh, or null for recorded vertices.
    const std::shared_ptr<const LineMesh>& Shared() const { return shared_; }

private:
    const std::vector<LineVertex>& View() const { return shared_ ? shared_->Vertices() : recorded_; }
    void Unshare();

    std::vector<LineVertex> recorded_;
    std::shared_ptr<const LineMesh> shared_;
};

}  // namespace siteview
