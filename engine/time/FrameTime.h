// FrameTime: the time as the current frame sees it. The frame loop calls
// BeginFrame once at the start of each frame; components read Time and
// DeltaTime, which stay fixed for the whole frame, and RealtimeSinceStartup,
// which follows the clock even within a frame (for timing presses and loads).
//
// Lifetime: FrameTime refers to the clock it is given and does not own it;
// the clock must outlive it.
//
// All three always lie in [0, Clock::MAX_SECONDS]. A NaN `now`
// repeats the previous frame's time and other values are clamped into the
// range; a clock that moved back gives a delta of 0; a dictated delta that is
// NaN or negative counts as 0.
#pragma once

#include "engine/time/Clock.h"

namespace siteview {

class FrameTime {
public:
    explicit FrameTime(const Clock& clock);

    // Starts a frame at `now` (seconds since start-up, normally the clock's
    // Now()); its delta is the time since the previous frame began, 0 on the
    // first frame.
    void BeginFrame(double now);
    // Starts a frame at `now` with the delta the driver dictates (the script
    // runner: frame n at n/60 with delta 1/60), also on the first frame.
    void BeginFrame(double now, double delta);

    // Seconds since start-up at the start of this frame; 0 before the first.
    double Time() const;
    // The duration of the last frame in seconds.
    double DeltaTime() const;
    // The clock's time now.
    double RealtimeSinceStartup() const;

private:
    double SaneNow(double now) const;

    const Clock& clock_;
    double time_ = 0;
    double deltaTime_ = 0;
    bool started_ = false;
};

}  // namespace siteview
