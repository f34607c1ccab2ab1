// RingMeshCache: the ring meshes that rings of the same look share.
//
// A ring's mesh depends only on its look (layout rectangle, inner ratio,
// slice count and the two colours), and a site has many rings of few looks,
// so rings ask the cache for the mesh of their look instead of each building
// one of its own. The cache holds its meshes weakly: a mesh lives while some
// ring (or a draw list) uses it, and a look asked for again after its last
// user let go is built anew. Looks are told apart by their bits, so a look
// with a NaN still finds its mesh.
//
// A ring template and the rings copied from it share one cache (see
// CircleMarker); nothing else owns it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/math/Color.h"
#include "engine/ui/Rect.h"

namespace siteview {

class Mesh;

// What a ring's mesh shows.
struct RingShape {
    Rect rect;
    float innerRatio = 0;
    int sliceCount = 0;
    Color outerColor;
    Color innerColor;
    bool operator==(const RingShape&) const = default;
};

class RingMeshCache {
public:
    // The mesh of shape: one still in use for the same shape, or a new one
    // filled by build.
    std::shared_ptr<const Mesh> Get(const RingShape& shape, const std::function<void(Mesh&)>& build);

    // Looks with a mesh still in use.
    size_t LiveCount() const;
    // Looks remembered, in use or not yet swept.
    size_t EntryCount() const { return meshes_.size(); }

private:
    using Key = std::array<uint32_t, 14>;
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    static Key KeyOf(const RingShape& shape);
    // Drops the looks whose meshes are gone, once enough have piled up.
    void PruneIfDue();

    std::unordered_map<Key, std::weak_ptr<const Mesh>, KeyHash> meshes_;
    size_t pruneAt_ = 64;
};

}  // namespace siteview
