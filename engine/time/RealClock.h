// RealClock: monotonic wall time (std::chrono::steady_clock) since the clock
// was constructed. It never goes back, and does not follow changes of the
// system's calendar time.
#pragma once

#include "engine/time/Clock.h"

#include <chrono>

namespace siteview {

class RealClock : public Clock {
public:
    RealClock();
    double Now() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace siteview
