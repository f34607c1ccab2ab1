// MarkerPickTable: what a tap is tested against, one compact entry per marker
// of a registry (screen position, pick radius, whether it was in front of the
// camera), so that a pick reads one small array instead of visiting every
// marker's objects.
//
// The registry owns the table and makes each new marker join it; a marker
// keeps its entry current when its screen position or pick radius changes and
// leaves the table when it is freed. Entries point back at their markers; the
// pick still asks a candidate marker whether its object is active. Main
// thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Vec3.h"

namespace siteview {

class Marker;

class MarkerPickTable {
public:
    struct Entry {
        Vec3 screenPos;
        float radius = 0;
        bool inFront = true;
        Marker* marker = nullptr;
    };

    // A new entry for marker; returns its index.
    size_t Add(Marker& marker);
    // Removes the entry at index; the last entry takes its place, and its
    // marker is told its new index.
    void Remove(size_t index);
    Entry& At(size_t index) { return entries_[index]; }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace siteview
