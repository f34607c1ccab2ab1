// Clock: where the engine reads the time, in seconds since start-up.
//
// The frame loop reads one clock; the desktop and Android builds give it a
// RealClock, while tests and the script runner give it a VirtualClock they
// move by hand, so their runs do not depend on how fast the machine is.
#pragma once

namespace siteview {

class Clock {
public:
    // The latest time the engine works with (about 31 years): times up to it
    // convert to float without trouble, so the time code clamps to it.
    static constexpr double MAX_SECONDS = 1e9;

    virtual ~Clock();
    virtual double Now() const = 0;
};

}  // namespace siteview
