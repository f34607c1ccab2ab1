// RealClock: seconds since construction from the steady clock.
#include "engine/time/RealClock.h"

namespace siteview {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

}  // namespace siteview
