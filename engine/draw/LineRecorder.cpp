// LineRecorder: batches immediate-mode line vertices.
#include "engine/draw/LineRecorder.h"

namespace siteview {

LineRecorder::LineRecorder(FrameDrawList& target, std::vector<LineBatch> lastFrame)
    : target_(&target), lastFrame_(std::move(lastFrame)) {
    // Room for as many batches as last frame, so a frame that records no more than that never
    // reallocates the list.
    target_->lines.reserve(target_->lines.size() + lastFrame_.size());
}

LineBatch& LineRecorder::AppendBatch() {
    const size_t index = target_->lines.size();
    // The list only grows here, so each old batch is moved out at most once. Its old contents come
    // along, and the caller must overwrite every field.
    if (index < lastFrame_.size()) return target_->lines.emplace_back(std::move(lastFrame_[index]));
    return target_->lines.emplace_back();
}

void LineRecorder::PopMatrix() {
    if (stack_.empty()) return;
    model_ = stack_.back();
    stack_.pop_back();
}

void LineRecorder::Begin() {
    if (open_) End();
    open_ = true;
    // Matrix and material are fixed for the whole batch here, whereas Vertex reads the colour anew
    // each time.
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

void LineRecorder::DrawMesh(const std::shared_ptr<const LineMesh>& mesh) {
    if (open_) End();
    if (!mesh || mesh->SegmentCount() == 0) return;
    LineBatch& batch = AppendBatch();
    batch.model = model_;
    // Comparing pointers first skips the assignment, and its reference counting, when nothing
    // changed.
    if (batch.material != material_) batch.material = material_;
    if (batch.vertices.Shared() != mesh) batch.vertices = LineVertices(mesh);
}

}  // namespace siteview
