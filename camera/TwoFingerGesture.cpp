// TwoFingerGesture: screen angles and the angle zones of the gestures.
#include "camera/TwoFingerGesture.h"

#include <cmath>
#include <numbers>

#include "engine/math/MathUtil.h"

namespace siteview {
namespace {

bool IsZero(const Vec2& v) { return v.x == 0 && v.y == 0; }

bool InRange(float value, float min, float max) { return min <= value && value <= max; }

// Along the finger vector, either way.
bool IsAlongLine(float angle) { return InRange(angle, 0, 45) || InRange(angle, 135, 225) || InRange(angle, 315, 360); }

}  // namespace

float ScreenAngle(const Vec2& from, const Vec2& to) {
    if (IsZero(from) || IsZero(to)) return 0;
    const double cross = static_cast<double>(from.x) * to.y - static_cast<double>(from.y) * to.x;
    const double dot = static_cast<double>(from.x) * to.x + static_cast<double>(from.y) * to.y;
    const double degrees = Repeat(std::atan2(cross, dot) * (180.0 / std::numbers::pi), 360.0);
    // Rounding to float may carry an angle just below 360 up to 360 itself.
    const float rounded = static_cast<float>(degrees);
    return rounded >= 360.0f ? 0.0f : rounded;
}

TwoFingerGesture ClassifyTwoFingerGesture(float firstFingerAngle, float secondFingerAngle) {
    if (IsAlongLine(firstFingerAngle) && IsAlongLine(secondFingerAngle)) return TwoFingerGesture::Pinch;
    const bool bothTurnedLeft = InRange(firstFingerAngle, 45, 135) && InRange(secondFingerAngle, 45, 135);
    const bool bothTurnedRight = InRange(firstFingerAngle, 225, 315) && InRange(secondFingerAngle, 225, 315);
    if (bothTurnedLeft || bothTurnedRight) return TwoFingerGesture::Tilt;
    return TwoFingerGesture::Twist;
}

}  // namespace siteview
