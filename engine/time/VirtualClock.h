// VirtualClock: a clock that stands still until its owner sets or advances
// it; tests and the script runner drive the engine's time with it. It starts
// at 0.
//
// The time stays in [0, Clock::MAX_SECONDS]: Set and Advance ignore a NaN and
// clamp anything else into that range, and Advance never moves the time back
// (a negative step is ignored). Set may move the time back.
#pragma once

#include "engine/time/Clock.h"

namespace siteview {

class VirtualClock : public Clock {
public:
    double Now() const override;
    void Set(double seconds);
    void Advance(double seconds);

private:
    double now_ = 0;
};

}  // namespace siteview
