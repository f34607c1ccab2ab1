// OverlayBatchLayer: handing the merged mesh to the overlay layout.
#include "markers/OverlayBatchLayer.h"

#include "markers/OverlayBatch.h"

namespace siteview {

void OverlayBatchLayer::SetContent(std::shared_ptr<const Texture> texture, Mesh mesh) {
    texture_ = std::move(texture);
    content_ = std::move(mesh);
    SetVerticesDirty();
}

void OverlayBatchLayer::PopulateMesh(Mesh& mesh) { mesh = content_; }

void OverlayBatchLayer::PrepareLayout() {
    if (OverlayBatch* owner = batch.Get()) owner->Prepare();
}

}  // namespace siteview
