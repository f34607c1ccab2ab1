// DrawingOrder: the overlay's creation stamps.
#include "engine/ui/DrawingOrder.h"

#include <atomic>

namespace siteview {
namespace {

std::atomic<uint64_t> nextStamp{1};

}  // namespace

uint64_t NewOverlayStamp() { return nextStamp.fetch_add(1, std::memory_order_relaxed); }

}  // namespace siteview
