// LineRecorder: batches immediate-mode line vertices.
#include "engine/draw/LineRecorder.h"

namespace siteview {

void LineRecorder::PopMatrix() {
    if (stack_.empty()) return;
    model_ = stack_.back();
    stack_.pop_back();
}

void LineRecorder::Begin() {
    if (open_) End();
    open_ = true;
    batch_ = LineBatch{model_, material_, {}};
}

void LineRecorder::Vertex(const Vec3& position) {
    if (open_) batch_.vertices.push_back({position, color_});
}

void LineRecorder::End() {
    if (!open_) return;
    open_ = false;
    if (batch_.vertices.size() % 2 != 0) batch_.vertices.pop_back();
    if (!batch_.vertices.empty()) target_->lines.push_back(std::move(batch_));
    batch_ = {};
}

void LineRecorder::DrawMesh(std::shared_ptr<const LineMesh> mesh) {
    if (open_) End();
    if (!mesh || mesh->SegmentCount() == 0) return;
    target_->lines.push_back(LineBatch{model_, material_, LineVertices(std::move(mesh))});
}

}  // namespace siteview
