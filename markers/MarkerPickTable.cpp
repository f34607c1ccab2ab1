// MarkerPickTable: adding and swap-removing entries.
#include "markers/MarkerPickTable.h"

#include "markers/Marker.h"

namespace siteview {

size_t MarkerPickTable::Add(Marker& marker) {
    Entry entry;
    entry.screenPos = marker.ScreenPos();
    entry.radius = marker.ValidClickRangeRadius();
    entry.marker = &marker;
    entries_.push_back(entry);
    return entries_.size() - 1;
}

void MarkerPickTable::Remove(size_t index) {
    if (index >= entries_.size()) return;
    if (index + 1 != entries_.size()) {
        entries_[index] = entries_.back();
        entries_[index].marker->pickIndex_ = index;
    }
    entries_.pop_back();
}

}  // namespace siteview
