// RingMeshCache: looking outlines up by slice count, and forgetting those
// nobody uses any more.
#include "markers/RingMeshCache.h"

#include <algorithm>

#include "engine/draw/RingOutline.h"
#include "engine/graphics/Mesh.h"

namespace siteview {

std::shared_ptr<const Mesh> RingMeshCache::Outline(int slices) {
    std::weak_ptr<const Mesh>& slot = outlines_[slices];
    if (std::shared_ptr<const Mesh> living = slot.lock()) return living;
    std::shared_ptr<const Mesh> outline = MakeRingOutline(slices);
    slot = outline;
    PruneIfDue();
    return outline;
}

size_t RingMeshCache::LiveCount() const {
    return static_cast<size_t>(
        std::count_if(outlines_.begin(), outlines_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

void RingMeshCache::PruneIfDue() {
    if (outlines_.size() < pruneAt_) return;
    std::erase_if(outlines_, [](const auto& entry) { return entry.second.expired(); });
    // The next sweep waits until the live entries have doubled, so sweeping
    // costs a constant share of the lookups.
    pruneAt_ = std::max<size_t>(64, 2 * outlines_.size());
}

}  // namespace siteview
