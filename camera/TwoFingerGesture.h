// TwoFingerGesture: how the camera reads the movement of two fingers.
//
// Each finger's movement is compared with the finger vector (second finger
// minus first) by ScreenAngle. Fingers that both move along the line between
// them pinch (zoom), fingers that both move across it on the same side tilt,
// and anything else twists (turns the view about the vertical). These are pure
// functions of screen vectors; the camera controller applies the result.
#pragma once

#include "engine/math/Vec2.h"

namespace siteview {

enum class TwoFingerGesture { Pinch, Tilt, Twist };

// The counter-clockwise rotation in degrees, in [0, 360), that turns `from`
// onto `to` on the screen (y up); 0 when either vector is zero. Exactly
// opposite vectors give 180.
float ScreenAngle(const Vec2& from, const Vec2& to);

// The gesture for the two fingers' ScreenAngle against the finger vector:
// Pinch when both lie in [0, 45], [135, 225] or [315, 360]; otherwise Tilt
// when both lie in [45, 135] or both in [225, 315]; otherwise Twist. Ends are
// included.
TwoFingerGesture ClassifyTwoFingerGesture(float firstFingerAngle, float secondFingerAngle);

}  // namespace siteview
