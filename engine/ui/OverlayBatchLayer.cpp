// OverlayBatchLayer: the merged arrays kept as a screen-space mesh.
#include "engine/ui/OverlayBatchLayer.h"

#include "engine/scene/CloneMap.h"
#include "engine/ui/OverlayBatch.h"

namespace siteview {

void OverlayBatchLayer::SetContent(std::shared_ptr<const Texture> texture, Content content) {
    texture_ = std::move(texture);
    // The arrays grew piece by piece and are kept until the next rebuild:
    // without their slack they take up to half the memory.
    content.vertices.shrink_to_fit();
    content.uv.shrink_to_fit();
    content.colors.shrink_to_fit();
    content.triangles.shrink_to_fit();
    // Triangles first, so that setting the vertices checks no stale indices.
    mesh_->SetTriangles({});
    mesh_->SetVertices(std::move(content.vertices));
    mesh_->SetUv(std::move(content.uv));
    mesh_->SetColors(std::move(content.colors));
    mesh_->SetTriangles(std::move(content.triangles));
}

void OverlayBatchLayer::RemapReferences(const CloneMap& map) { map.Remap(batch); }

void OverlayBatchLayer::PrepareLayout() {
    if (OverlayBatch* owner = batch.Get()) owner->Prepare();
}

}  // namespace siteview
