// OverlayBatchLayer: handing the merged arrays to the overlay layout.
#include "engine/ui/OverlayBatchLayer.h"

#include "engine/scene/CloneMap.h"
#include "engine/ui/OverlayBatch.h"

namespace siteview {

void OverlayBatchLayer::SetContent(std::shared_ptr<const Texture> texture, Content content) {
    texture_ = std::move(texture);
    hasTriangles_ = !content.triangles.empty();
    content_ = std::move(content);
    fresh_ = true;
    SetVerticesDirty();
}

void OverlayBatchLayer::PopulateMesh(Mesh& mesh) {
    if (!fresh_) {
        // The layout wants the mesh again (its rectangle changed) and the
        // arrays are gone: the batch rebuilds them for the next frame.
        if (OverlayBatch* owner = batch.Get()) owner->Invalidate();
        return;
    }
    fresh_ = false;
    mesh.SetVertices(std::move(content_.vertices));
    mesh.SetUv(std::move(content_.uv));
    mesh.SetColors(std::move(content_.colors));
    mesh.SetTriangles(std::move(content_.triangles));
    content_ = {};
}

void OverlayBatchLayer::RemapReferences(const CloneMap& map) { map.Remap(batch); }

void OverlayBatchLayer::PrepareLayout() {
    if (OverlayBatch* owner = batch.Get()) owner->Prepare();
}

}  // namespace siteview
