// OverlayBatchLayer: one merged draw of an OverlayBatch, as an overlay
// graphic on the batch's object.
//
// The batch hands it a finished mesh in screen pixels and its texture; the
// layer gives them to the overlay layout, which records them as one draw. At
// its layout the layer first lets the batch prepare the frame, so the batch
// runs at the overlay layout without a hook of its own. Made and owned by its
// batch.
#pragma once

#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Cloneable.h"
#include "engine/ui/Graphic.h"

namespace siteview {

class OverlayBatch;

class OverlayBatchLayer : public Cloneable<OverlayBatchLayer, Graphic> {
public:
    Ref<OverlayBatch> batch;

    // Takes the mesh to draw from the next layout on.
    void SetContent(std::shared_ptr<const Texture> texture, Mesh mesh);
    bool HasTriangles() const { return !content_.Triangles().empty(); }

    std::shared_ptr<const Texture> MainTexture() const override { return texture_; }
    void PopulateMesh(Mesh& mesh) override;

protected:
    void PrepareLayout() override;

private:
    std::shared_ptr<const Texture> texture_;
    Mesh content_;
};

}  // namespace siteview
