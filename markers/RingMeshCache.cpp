// RingMeshCache: looking meshes up by the bits of their look, and forgetting
// looks nobody uses any more.
#include "markers/RingMeshCache.h"

#include <algorithm>
#include <bit>

#include "engine/graphics/Mesh.h"

namespace siteview {

std::shared_ptr<const Mesh> RingMeshCache::Get(const RingShape& shape, const std::function<void(Mesh&)>& build) {
    std::weak_ptr<const Mesh>& slot = meshes_[KeyOf(shape)];
    if (std::shared_ptr<const Mesh> living = slot.lock()) return living;
    auto mesh = std::make_shared<Mesh>();
    build(*mesh);
    slot = mesh;
    PruneIfDue();
    return mesh;
}

size_t RingMeshCache::LiveCount() const {
    return static_cast<size_t>(
        std::count_if(meshes_.begin(), meshes_.end(), [](const auto& entry) { return !entry.second.expired(); }));
}

size_t RingMeshCache::KeyHash::operator()(const Key& key) const {
    // FNV-1a over the words.
    uint64_t hash = 14695981039346656037ull;
    for (uint32_t word : key) {
        hash ^= word;
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

RingMeshCache::Key RingMeshCache::KeyOf(const RingShape& shape) {
    const Rect& rect = shape.rect;
    const Color& outer = shape.outerColor;
    const Color& inner = shape.innerColor;
    return {std::bit_cast<uint32_t>(rect.x),     std::bit_cast<uint32_t>(rect.y),
            std::bit_cast<uint32_t>(rect.width), std::bit_cast<uint32_t>(rect.height),
            std::bit_cast<uint32_t>(shape.innerRatio), std::bit_cast<uint32_t>(shape.sliceCount),
            std::bit_cast<uint32_t>(outer.r),    std::bit_cast<uint32_t>(outer.g),
            std::bit_cast<uint32_t>(outer.b),    std::bit_cast<uint32_t>(outer.a),
            std::bit_cast<uint32_t>(inner.r),    std::bit_cast<uint32_t>(inner.g),
            std::bit_cast<uint32_t>(inner.b),    std::bit_cast<uint32_t>(inner.a)};
}

void RingMeshCache::PruneIfDue() {
    if (meshes_.size() < pruneAt_) return;
    std::erase_if(meshes_, [](const auto& entry) { return entry.second.expired(); });
    // The next sweep waits until the live looks have doubled, so sweeping
    // costs a constant share of the lookups.
    pruneAt_ = std::max<size_t>(64, 2 * meshes_.size());
}

}  // namespace siteview
