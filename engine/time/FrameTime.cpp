// FrameTime: per-frame time and delta.
#include "engine/time/FrameTime.h"

#include <algorithm>
#include <cmath>

namespace siteview {
namespace {

double SaneDuration(double seconds) {
    // NaN is tested first because clamping relies on comparisons, which are false for NaN.
    // Infinity becomes MAX_SECONDS.
    return std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, Clock::MAX_SECONDS);
}

}  // namespace

FrameTime::FrameTime(const Clock& clock) : clock_(clock) {}

double FrameTime::SaneNow(double now) const { return std::isnan(now) ? time_ : SaneDuration(now); }

void FrameTime::BeginFrame(double now) {
    const double frameStart = SaneNow(now);
    // Must run before time_ is overwritten. A first frame at 5.0 has delta 0, and a next one at
    // 5.2 has 0.2.
    deltaTime_ = started_ ? std::max(0.0, frameStart - time_) : 0.0;
    time_ = frameStart;
    started_ = true;
}

void FrameTime::BeginFrame(double now, double delta) {
    time_ = SaneNow(now);
    deltaTime_ = SaneDuration(delta);
    started_ = true;
}

double FrameTime::Time() const { return time_; }

double FrameTime::DeltaTime() const { return deltaTime_; }

double FrameTime::RealtimeSinceStartup() const { return SaneDuration(clock_.Now()); }

}  // namespace siteview
