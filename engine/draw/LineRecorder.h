// LineRecorder: immediate-mode line drawing into a camera's FrameDrawList.
//
// Used inside after-render hooks the way immediate-mode line APIs are:
//   lines.PushMatrix(); lines.MultMatrix(m);
//   lines.Begin(); lines.SetColor(red); lines.Vertex(a); lines.Vertex(b); lines.End();
//   lines.PopMatrix();
// Vertices pair up into segments; an odd last vertex is dropped. Each
// Begin/End becomes one LineBatch with the model matrix current at Begin.
// Lines that stay the same from frame to frame are built once into a
// LineMesh and handed over whole with DrawMesh, which costs the same however
// many segments the mesh has.
// A recorder may be given the batches its list held last frame: each batch
// it records takes over the old batch at the same index, so a mesh and a
// material that are the same as there cost no reference counting.
// Calls out of order (Vertex outside Begin/End, Pop on an empty stack) are
// ignored rather than fatal. SetMaterial chooses the material that batches
// begun afterwards carry.
#pragma once

#include <memory>
#include <vector>

#include "engine/draw/FrameDrawList.h"

namespace siteview {

class LineRecorder {
public:
    explicit LineRecorder(FrameDrawList& target) : target_(&target) {}
    // Records into target, reusing last frame's batches (see above).
    LineRecorder(FrameDrawList& target, std::vector<LineBatch> lastFrame);

    void PushMatrix() { stack_.push_back(model_); }
    void PopMatrix();
    void LoadIdentity() { model_ = Mat4::Identity(); }
    void MultMatrix(const Mat4& matrix) { model_ = model_ * matrix; }
    const Mat4& ModelMatrix() const { return model_; }

    // The material of batches begun from now on (null: the default line
    // state, unlit vertex colours, alpha-blended, no depth write).
    void SetMaterial(std::shared_ptr<const Material> material) { material_ = std::move(material); }

    void Begin();
    void SetColor(const Color& color) { color_ = color; }
    void Vertex(const Vec3& position);
    void End();

    // One batch that shares mesh's segments, with the current model matrix
    // and material; a batch still open is ended first. A null or empty mesh
    // records nothing.
    void DrawMesh(const std::shared_ptr<const LineMesh>& mesh);

private:
    // A new batch at the end of the target's list, taken over from last
    // frame's batch at that index when there is one.
    LineBatch& AppendBatch();

    FrameDrawList* target_;
    std::vector<LineBatch> lastFrame_;
    Mat4 model_ = Mat4::Identity();
    std::vector<Mat4> stack_;
    Color color_ = Color::White();
    std::shared_ptr<const Material> material_;
    bool open_ = false;
    LineBatch batch_;
};

}  // namespace siteview
