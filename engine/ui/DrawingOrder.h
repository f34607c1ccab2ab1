// DrawingOrder: the order in which an overlay's slots draw. Each slot takes
// a stamp when it is made, and a batch keeps its records in a list sorted
// by their slots' stamps.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace siteview {

// A stamp later than every one given before; only their order matters.
// Overlay batches take one as their identity too.
uint64_t NewOverlayStamp();

// Puts index into order, which is sorted by stampOf(index), at the place of
// stamp. Slots are mostly made in drawing order, so most go at the end.
template <class StampOf>
void InsertInDrawingOrder(std::vector<uint32_t>& order, uint32_t index, uint64_t stamp, StampOf stampOf) {
    if (order.empty() || stampOf(order.back()) < stamp) {
        order.push_back(index);
        return;
    }
    const auto before = [&stampOf](uint32_t other, uint64_t value) { return stampOf(other) < value; };
    order.insert(std::lower_bound(order.begin(), order.end(), stamp, before), index);
}

}  // namespace siteview
