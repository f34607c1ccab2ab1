// OverlayBatchLayer: one merged draw of an OverlayBatch, as an overlay
// graphic on the batch's object.
//
// The batch hands it finished mesh arrays in screen pixels and their texture;
// the layer gives them to the overlay layout, which records them as one draw.
// At its layout the layer first lets the batch prepare the frame, so the
// batch runs at the overlay layout without a hook of its own. Made and owned
// by its batch.
#pragma once

#include <cstdint>
#include <memory>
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

    // Draws content from the next layout on.
    void SetContent(std::shared_ptr<const Texture> texture, Content content);
    // Whether the layer draws anything.
    bool HasTriangles() const { return hasTriangles_; }

    std::shared_ptr<const Texture> MainTexture() const override { return texture_; }
    void RemapReferences(const CloneMap& map) override;
    // Moves the content into the mesh: the layout keeps its own copy in
    // screen space, so the layer need not.
    void PopulateMesh(Mesh& mesh) override;

protected:
    void PrepareLayout() override;

private:
    std::shared_ptr<const Texture> texture_;
    Content content_;
    bool fresh_ = false;
    bool hasTriangles_ = false;
};

}  // namespace siteview
