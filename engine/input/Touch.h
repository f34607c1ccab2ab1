// Touch: one finger on a touch screen, as a frame reports it (Touch) and as a
// driver hands it to the InputFeed (TouchPoint).
//
// Positions are in pixels from the bottom-left corner of the view. A finger
// keeps its fingerId from the frame it began until the frame it ended or was
// canceled; the id may be reused by a later finger.
#pragma once

#include "engine/math/Vec2.h"

namespace siteview {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    // Movement since the previous frame; zero on the frame the finger began.
    Vec2 deltaPosition;

    bool operator==(const Touch&) const = default;
};

// What a driver reports about one finger; the feed works out the movement.
struct TouchPoint {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;

    bool operator==(const TouchPoint&) const = default;
};

}  // namespace siteview
