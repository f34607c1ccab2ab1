// RingMeshCache: the ring outlines that rings share, one per slice count.
//
// Rings are drawn instanced (OverlayRingLayer): every ring of a slice count
// is drawn from one outline mesh (RingOutline) with a small record of its
// own for its size, colours and place. A site has many rings of few slice
// counts, so rings ask the cache for their outline instead of each building
// one. The cache holds its outlines weakly: an outline lives while some ring
// (or a draw list) uses it, and a slice count asked for again after its last
// user let go is built anew.
//
// A ring template and the rings copied from it share one cache (see
// CircleMarker); nothing else owns it.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace siteview {

class Mesh;

class RingMeshCache {
public:
    // The outline of slices slices (at least 0): one still in use, or a new one.
    std::shared_ptr<const Mesh> Outline(int slices);

    // Slice counts with an outline still in use.
    size_t LiveCount() const;
    // Slice counts remembered, in use or not yet swept.
    size_t EntryCount() const { return outlines_.size(); }

private:
    // Drops the slice counts whose outlines are gone, once enough have piled up.
    void PruneIfDue();

    std::unordered_map<int, std::weak_ptr<const Mesh>> outlines_;
    size_t pruneAt_ = 64;
};

}  // namespace siteview
