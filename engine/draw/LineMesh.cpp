// LineMesh: whole segments only, and recording over shared vertices.
#include "engine/draw/LineMesh.h"

namespace siteview {

LineMesh::LineMesh(std::vector<LineVertex> vertices) : vertices_(std::move(vertices)) {
    if (vertices_.size() % 2 != 0) vertices_.pop_back();
}

void LineVertices::push_back(const LineVertex& vertex) {
    Unshare();
    recorded_.push_back(vertex);
}

void LineVertices::pop_back() {
    Unshare();
    if (!recorded_.empty()) recorded_.pop_back();
}

void LineVertices::Unshare() {
    if (!shared_) return;
    recorded_ = shared_->Vertices();
    shared_.reset();
}

}  // namespace siteview
