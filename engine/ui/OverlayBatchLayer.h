// OverlayBatchLayer: one merged draw of an OverlayBatch, as an overlay
// graphic on the batch's object.
//
// The layer keeps the merged triangle list in screen pixels between frames:
// the batch replaces it when the pieces of the draw change, and rewrites the
// positions of moved pieces in place, so the overlay layout records the
// layer's own mesh as it is (its Version tells a backend what changed). At
// its layout the layer first lets the batch prepare the frame, so the batch
// runs at the overlay layout without a hook of its own. Made and owned by its
// batch.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

namespace siteview {

class CloneMap;
class OverlayBatch;

class OverlayBatchLayer : public Cloneable<OverlayBatchLayer, Graphic> {
public:
    // A triangle list in screen pixels, one uv and colour per vertex.
    struct Content {
        std::vector<Vec3> vertices;
        std::vector<Vec2> uv;
        std::vector<Color> colors;
        std::vector<uint32_t> triangles;
    };

    Ref<OverlayBatch> batch;

    OverlayBatchLayer() = default;
    // A copy starts empty; its batch is set by the batch that makes it.
    OverlayBatchLayer(const OverlayBatchLayer& other) : Cloneable(other) {}

    // Draws content from now on.
    void SetContent(std::shared_ptr<const Texture> texture, Content content);
    // The positions of the content, to rewrite in place.
    std::span<Vec3> EditVertices() { return mesh_->EditVertices(); }
    // Whether the layer draws anything.
    bool HasTriangles() const { return !mesh_->Triangles().empty(); }

    std::shared_ptr<const Texture> MainTexture() const override { return texture_; }
    void RemapReferences(const CloneMap& map) override;

protected:
    void PrepareLayout() override;
    std::shared_ptr<const Mesh> ScreenSpaceMesh() const override { return mesh_; }

private:
    std::shared_ptr<const Texture> texture_;
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

}  // namespace siteview
