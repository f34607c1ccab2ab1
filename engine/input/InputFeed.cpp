// InputFeed: collecting raw input and latching it into frames.
#include "engine/input/InputFeed.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace siteview {
namespace {

// Gathers pointer, wheel, key and touch input between frames and hands it over in Latch. Button
// edges come from comparing the held flags with those of the previous latch, while scroll and keys
// are cleared once delivered. Touches collect in nextTouches_, become latchedTouches_, and then
// seed the next frame's list. Events that cannot merge without hiding a phase wait in
// heldBackEvents_ and are replayed after that seeding.
bool IsKnownPhase(TouchPhase phase) {
    const int value = static_cast<int>(phase);
    return value >= static_cast<int>(TouchPhase::Began) && value <= static_cast<int>(TouchPhase::Canceled);
}

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

float SaneCoordinate(float value, float fallback) {
    // Tested before the clamp, which would let a NaN through; infinities end up at the limit.
    if (std::isnan(value)) return fallback;
    return std::clamp(value, -InputFeed::MAX_COORDINATE, InputFeed::MAX_COORDINATE);
}

Vec2 SanePosition(Vec2 position, Vec2 fallback) {
    return {SaneCoordinate(position.x, fallback.x), SaneCoordinate(position.y, fallback.y)};
}

}  // namespace

void InputFeed::SetMouse(Vec2 position, bool left, bool right, bool middle) {
    mousePosition_ = SanePosition(position, mousePosition_);
    mouseHeld_ = {left, right, middle};
}

void InputFeed::AddScroll(float delta) {
    if (std::isnan(delta)) return;
    // scroll_ is always finite, so the sum is never NaN (at worst infinite, then clamped).
    scroll_ = std::clamp(scroll_ + delta, -MAX_SCROLL, MAX_SCROLL);
}

void InputFeed::PressKey(KeyCode key) {
    const int index = static_cast<int>(key);
    if (index < 0 || index >= KEY_CODE_COUNT) return;
    pressedKeys_[index] = true;
}

void InputFeed::SetTouches(std::vector<TouchPoint> points) {
    nextTouches_.clear();
    heldBackEvents_.clear();
    for (TouchPoint& point : points) {
        // The list was just emptied, so FindPending can only match an earlier point of this same
        // call: the first one wins.
        if (!IsKnownPhase(point.phase) || FindPending(point.fingerId)) continue;
        point.position = SanePosition(point.position, LastPosition(point.fingerId));
        nextTouches_.push_back(point);
    }
}

void InputFeed::UpdateTouch(TouchPoint event) {
    if (!IsKnownPhase(event.phase)) return;
    if (IsHeldBack(event.fingerId)) {
        // Keeps the finger's events in order behind the one already waiting.
        heldBackEvents_.push_back(event);
        return;
    }
    MergeTouchEvent(event);
}

void InputFeed::MergeTouchEvent(TouchPoint event) {
    TouchPoint* pending = FindPending(event.fingerId);
    event.position = SanePosition(event.position, pending ? pending->position : LastPosition(event.fingerId));
    if (!pending) {
        if (IsEnd(event.phase)) return;
        nextTouches_.push_back({event.fingerId, TouchPhase::Began, event.position});
        return;
    }
    switch (pending->phase) {
        case TouchPhase::Began:
            if (IsEnd(event.phase)) {
                // Began stays for this frame. After the latch the finger is carried over as
                // Stationary, and replaying this event then turns it into Ended.
                heldBackEvents_.push_back(event);
            } else {
                pending->position = event.position;
            }
            return;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (event.phase == TouchPhase::Began) {
                // The end is reported at the finger's old position. An ended finger is not carried
                // over, so the replayed Began starts a new touch.
                pending->phase = TouchPhase::Ended;
                heldBackEvents_.push_back(event);
                return;
            }
            // A Stationary event at the same place must not erase movement: Moved to (5, 0), then
            // Stationary at (5, 0), stays Moved.
            if (event.phase != TouchPhase::Stationary || !(event.position == pending->position)) {
                pending->phase = event.phase == TouchPhase::Stationary ? TouchPhase::Moved : event.phase;
            }
            pending->position = event.position;
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            heldBackEvents_.push_back(event);
            return;
    }
}

void InputFeed::Latch(InputState& state) {
    state.mousePosition_ = mousePosition_;
    for (size_t button = 0; button < mouseHeld_.size(); ++button) {
        state.buttonHeld_[button] = mouseHeld_[button];
        state.buttonDown_[button] = mouseHeld_[button] && !latchedMouseHeld_[button];
        state.buttonUp_[button] = !mouseHeld_[button] && latchedMouseHeld_[button];
    }
    // Must follow the loop: copied earlier, both sides of the comparison would be equal and no
    // button would ever go down or up.
    latchedMouseHeld_ = mouseHeld_;

    state.scrollDelta_ = scroll_;
    scroll_ = 0;

    state.keyDown_ = pressedKeys_;
    pressedKeys_.fill(false);

    LatchTouches(state);
}

void InputFeed::LatchTouches(InputState& state) {
    std::vector<Touch> frame;
    frame.reserve(nextTouches_.size());
    for (const TouchPoint& point : nextTouches_) {
        const Touch* previous = FindLatched(point.fingerId);
        // latchedTouches_ still holds the previous frame here. A finger going from (10, 5) to (13,
        // 5) gets delta (3, 0); a new touch gets zero, even if its id was used before.
        const bool continues = previous && !IsEnd(previous->phase) && point.phase != TouchPhase::Began;
        const Vec2 delta = continues ? point.position - previous->position : Vec2{};
        frame.push_back({point.fingerId, point.phase, point.position, delta});
    }
    latchedTouches_ = std::move(frame);
    state.touches_ = latchedTouches_;

    nextTouches_.clear();
    for (const Touch& touch : latchedTouches_) {
        // Carrying fingers over in list order is what keeps their places stable, with new ones
        // appended behind.
        if (!IsEnd(touch.phase)) nextTouches_.push_back({touch.fingerId, TouchPhase::Stationary, touch.position});
    }
    // Emptied before the replay, since UpdateTouch would otherwise find each event's own finger
    // held back and never merge it. Held Ended, Began for one finger: Ended merges now, and Began
    // is held again for one more frame.
    std::vector<TouchPoint> waiting = std::move(heldBackEvents_);
    heldBackEvents_.clear();
    for (const TouchPoint& event : waiting) UpdateTouch(event);
}

// The pointer refers into nextTouches_, so it must not be used after that list grows or is
// cleared.
TouchPoint* InputFeed::FindPending(int fingerId) {
    const auto found = std::find_if(nextTouches_.begin(), nextTouches_.end(),
                                    [fingerId](const TouchPoint& point) { return point.fingerId == fingerId; });
    return found == nextTouches_.end() ? nullptr : &*found;
}

const Touch* InputFeed::FindLatched(int fingerId) const {
    const auto found = std::find_if(latchedTouches_.begin(), latchedTouches_.end(),
                                    [fingerId](const Touch& touch) { return touch.fingerId == fingerId; });
    return found == latchedTouches_.end() ? nullptr : &*found;
}

bool InputFeed::IsHeldBack(int fingerId) const {
    return std::any_of(heldBackEvents_.begin(), heldBackEvents_.end(),
                       [fingerId](const TouchPoint& event) { return event.fingerId == fingerId; });
}

// Also finds a finger that ended in the last latched frame, because ends stay in latchedTouches_
// until the next latch.
Vec2 InputFeed::LastPosition(int fingerId) const {
    const Touch* latched = FindLatched(fingerId);
    return latched ? latched->position : Vec2{};
}

}  // namespace siteview
