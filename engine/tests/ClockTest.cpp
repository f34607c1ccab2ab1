// Tests for the clocks and the per-frame time.
#include "engine/time/FrameTime.h"
#include "engine/time/RealClock.h"
#include "engine/time/VirtualClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace siteview {
namespace {

// Every ordered comparison with NaN is false, so a clamp built from comparisons alone can let it
// through.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

TEST(VirtualClockTest, MovesOnlyWhenSetOrAdvanced) {
    VirtualClock clock;
    EXPECT_EQ(clock.Now(), 0.0);
    clock.Advance(0.25);
    clock.Advance(0.5);
    EXPECT_DOUBLE_EQ(clock.Now(), 0.75);
    clock.Set(10);
    EXPECT_EQ(clock.Now(), 10.0);
    // Set may move the clock back, which Advance does not do.
    clock.Set(2);
    EXPECT_EQ(clock.Now(), 2.0);
}

TEST(VirtualClockTest, StaysWithinRange) {
    VirtualClock clock;
    clock.Set(3);
    // A negative or NaN step and a NaN time are ignored, so the clock still reads 3 afterwards.
    clock.Advance(-1);
    clock.Advance(NOT_A_NUMBER);
    clock.Set(NOT_A_NUMBER);
    EXPECT_EQ(clock.Now(), 3.0);
    // An infinite step saturates at MAX_SECONDS, and further steps stay there.
    clock.Advance(INFINITE);
    EXPECT_EQ(clock.Now(), Clock::MAX_SECONDS);
    clock.Advance(1);
    EXPECT_EQ(clock.Now(), Clock::MAX_SECONDS);
    // Set clamps a negative time to 0, while a negative Advance changes nothing.
    clock.Set(-5);
    EXPECT_EQ(clock.Now(), 0.0);
    clock.Set(INFINITE);
    EXPECT_EQ(clock.Now(), Clock::MAX_SECONDS);
}

TEST(RealClockTest, StartsNearZeroAndNeverGoesBack) {
    const RealClock clock;
    double previous = clock.Now();
    EXPECT_GE(previous, 0.0);
    // A wide bound for slow machines that still fails a clock counting from some distant origin.
    EXPECT_LT(previous, 60.0);
    for (int read = 0; read < 1000; ++read) {
        const double now = clock.Now();
        // Equal readings are allowed, since two reads can fall within one tick.
        EXPECT_GE(now, previous);
        previous = now;
    }
}

class FrameTimeTest : public ::testing::Test {
protected:
    VirtualClock clock;
    // Declared after clock because it is built on it and keeps reading it for
    // RealtimeSinceStartup().
    FrameTime frameTime{clock};
};

TEST_F(FrameTimeTest, DeltaIsTheTimeSinceThePreviousFrame) {
    EXPECT_EQ(frameTime.Time(), 0.0);
    EXPECT_EQ(frameTime.DeltaTime(), 0.0);
    struct Frame {
        double now, time, delta;
    };
    // The rows run in order through one FrameTime, so each delta depends on the row before. NaN
    // keeps the time at 1.5, infinity clamps to the maximum, and minus infinity goes back to 0
    // with no negative delta.
    const Frame frames[] = {
        {1.0, 1.0, 0.0},  // the first frame has no previous one
        {1.25, 1.25, 0.25},
        {1.25, 1.25, 0.0},
        {2.0, 2.0, 0.75},
        {1.5, 1.5, 0.0},  // the clock was set back
        {NOT_A_NUMBER, 1.5, 0.0},
        {INFINITE, Clock::MAX_SECONDS, Clock::MAX_SECONDS - 1.5},
        {-INFINITE, 0.0, 0.0},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE("now " + std::to_string(frame.now));
        frameTime.BeginFrame(frame.now);
        EXPECT_DOUBLE_EQ(frameTime.Time(), frame.time);
        EXPECT_DOUBLE_EQ(frameTime.DeltaTime(), frame.delta);
    }
}

TEST_F(FrameTimeTest, DictatedDeltaAppliesFromTheFirstFrame) {
    for (int frame = 0; frame < 4; ++frame) {
        // The first frame reports 1/60 although no frame came before it, unlike a measured delta.
        frameTime.BeginFrame(frame / 60.0, 1 / 60.0);
        EXPECT_DOUBLE_EQ(frameTime.Time(), frame / 60.0);
        EXPECT_DOUBLE_EQ(frameTime.DeltaTime(), 1 / 60.0);
    }
    // A negative or NaN dictated delta counts as 0.
    frameTime.BeginFrame(1, -1);
    EXPECT_EQ(frameTime.DeltaTime(), 0.0);
    frameTime.BeginFrame(2, NOT_A_NUMBER);
    EXPECT_EQ(frameTime.DeltaTime(), 0.0);
    // Without a dictated delta it is measured again: 3 - 2 = 1, so the frame with the bad delta
    // still recorded its time.
    frameTime.BeginFrame(3);
    EXPECT_DOUBLE_EQ(frameTime.DeltaTime(), 1.0);
}

TEST_F(FrameTimeTest, RealtimeFollowsTheClockWithinAFrame) {
    clock.Set(2);
    frameTime.BeginFrame(clock.Now());
    clock.Advance(0.5);
    // The frame's time stays at 2 for the whole frame, while the realtime reading includes the 0.5
    // advanced since.
    EXPECT_EQ(frameTime.Time(), 2.0);
    EXPECT_EQ(frameTime.RealtimeSinceStartup(), 2.5);
}

}  // namespace
}  // namespace siteview
