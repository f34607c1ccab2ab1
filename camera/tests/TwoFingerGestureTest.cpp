// Screen angles between finger vectors and the angle zones that tell a pinch
// from a tilt and a twist.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/TwoFingerGesture.h"

namespace siteview {
namespace {

struct AngleCase {
    Vec2 from;
    Vec2 to;
    float degrees;
};

TEST(ScreenAngle, TurnsCounterClockwiseIntoZeroTo360) {
    const AngleCase cases[] = {
        {{1, 0}, {1, 0}, 0},      {{1, 0}, {0, 1}, 90},   {{1, 0}, {-1, 0}, 180},     {{1, 0}, {0, -1}, 270},
        {{0, 1}, {1, 0}, 270},    {{2, 2}, {-3, 3}, 90},  {{0, 0}, {1, 0}, 0},        {{1, 0}, {0, 0}, 0},
        {{-0.0f, 0}, {-1, 0}, 0}, {{1, 1}, {1, -1}, 270}, {{10, 0}, {10, -1e-7f}, 0},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "(" << c.from.x << "," << c.from.y << ") to (" << c.to.x << "," << c.to.y << ")");
        EXPECT_NEAR(ScreenAngle(c.from, c.to), c.degrees, 1e-4);
    }
}

TEST(ScreenAngle, NeverReaches360) {
    // Just clockwise of the start: the angle is a hair below 360 in double,
    // which rounds to 360 in float and must read as 0.
    const float angle = ScreenAngle({1, 0}, {1, -1e-9f});
    EXPECT_GE(angle, 0.0f);
    EXPECT_LT(angle, 360.0f);
    EXPECT_LT(ScreenAngle({1, 0}, {1, -0.01f}), 360.0f);
    EXPECT_NEAR(ScreenAngle({1, 0}, {1, -0.01f}), 360 - 0.5729387f, 1e-3);
}

struct GestureCase {
    float first;
    float second;
    TwoFingerGesture gesture;
};

TEST(ClassifyTwoFingerGesture, ZonesIncludeTheirEnds) {
    using enum TwoFingerGesture;
    const GestureCase cases[] = {
        {0, 180, Pinch},  {45, 135, Pinch},    {225, 315, Pinch}, {360, 0, Pinch},
        {20, 200, Pinch}, {44.9f, 340, Pinch}, {45.1f, 90, Tilt}, {90, 134.9f, Tilt},
        {90, 90, Tilt},   {226, 314, Tilt},    {270, 270, Tilt},  {45, 90, Tilt},
        {90, 270, Twist}, {0, 90, Twist},      {100, 250, Twist}, {180, 300, Twist},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " and " << c.second);
        EXPECT_EQ(ClassifyTwoFingerGesture(c.first, c.second), c.gesture);
    }
}

}  // namespace
}  // namespace siteview
