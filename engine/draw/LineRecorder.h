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
    void DrawMesh(std::shared_ptr<const LineMesh> mesh);

private:
    FrameDrawList* target_;
    Mat4 model_ = Mat4::Identity();
    std::vector<Mat4> stack_;
    Color color_ = Color::White();
    std::shared_ptr<const Material> material_;
    bool open_ = false;
    LineBatch batch_;
};

}  // namespace siteview
