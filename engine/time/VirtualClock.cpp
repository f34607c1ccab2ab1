// VirtualClock: a time that moves only when told to.
#include "engine/time/VirtualClock.h"

#include <algorithm>
#include <cmath>

namespace siteview {

double VirtualClock::Now() const { return now_; }

void VirtualClock::Set(double seconds) {
    if (std::isnan(seconds)) return;
    now_ = std::clamp(seconds, 0.0, MAX_SECONDS);
}

void VirtualClock::Advance(double seconds) {
    if (!(seconds > 0)) return;
    // Both terms are at most MAX_SECONDS once clamped, so the sum stays finite.
    now_ = std::min(now_ + std::min(seconds, MAX_SECONDS), MAX_SECONDS);
}

}  // namespace siteview
