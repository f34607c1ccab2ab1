// InputFeed: where drivers (a window, the JNI host, the script runner) write
// raw input between frames, and where the engine turns it into each frame's
// InputState.
//
// The feed owns everything that carries over from frame to frame: the mouse
// position and held buttons, the fingers that are down, and touch events held
// back for a later frame. Latch, called once at the start of each frame, hands
// the frame's input to an InputState and starts collecting the next frame.
// The feed is used on the engine's main thread only; input from other threads
// arrives through the bridge's queue.
//
// Positions are in pixels from the bottom-left corner of the view. Coordinates
// are clamped to +-MAX_COORDINATE; a NaN coordinate keeps the last known value
// (the origin for a new finger). Touch phases and keys outside their
// enumerations are ignored.
#pragma once

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"

#include <array>
#include <vector>

namespace siteview {

class InputFeed {
public:
    static constexpr float MAX_COORDINATE = 1e7f;
    // The largest wheel movement one frame reports, either way.
    static constexpr float MAX_SCROLL = 1e6f;

    // The pointer position and the buttons held now; both stay until changed.
    // Went-down and went-up are decided at the latch against the previous
    // frame's held buttons, so a press and release between two latches is
    // not seen.
    void SetMouse(Vec2 position, bool left, bool right, bool middle);

    // Wheel movement, positive away from the user; it adds up until the next
    // latch. A NaN delta is ignored.
    void AddScroll(float delta);

    // The key counts as pressed on the next latched frame only.
    void PressKey(KeyCode key);

    // All fingers of the next frame, in this order, with their phases taken
    // as given; a finger not listed is no longer down. Later points with an
    // id already listed are dropped. Touch events held back by UpdateTouch
    // are discarded. Fingers that neither end nor cancel stay down as
    // Stationary in later frames until the next call.
    void SetTouches(std::vector<TouchPoint> points);

    // One finger event as a touch screen host sends it (down = Began, move =
    // Moved, up = Ended, cancel = Canceled), merged into the next frame on
    // top of the fingers already down. Several events for one finger between
    // two latches merge into one touch, but no phase is lost: an event that
    // would hide an earlier one waits for the next frame.
    //   Began, then Moved          -> Began at the latest position
    //   Began, then Ended/Canceled -> Began now, Ended/Canceled next frame
    //   Ended/Canceled, then any   -> the end now, the rest next frame
    //   Began on a finger held     -> Ended now (the up was missed), Began next frame
    //   Moved/Stationary, not down -> Began (the down was missed)
    //   Ended/Canceled, not down   -> ignored
    // A Stationary event whose position differs from the finger's counts as
    // Moved.
    void UpdateTouch(TouchPoint event);

    // Writes the frame's input into state and starts collecting the next frame.
    void Latch(InputState& state);

private:
    using ButtonFlags = std::array<bool, 3>;

    TouchPoint* FindPending(int fingerId);
    const Touch* FindLatched(int fingerId) const;
    bool IsHeldBack(int fingerId) const;
    Vec2 LastPosition(int fingerId) const;
    void MergeTouchEvent(TouchPoint event);
    void LatchTouches(InputState& state);

    Vec2 mousePosition_;
    ButtonFlags mouseHeld_{};
    ButtonFlags latchedMouseHeld_{};
    float scroll_ = 0;
    std::array<bool, KEY_CODE_COUNT> pressedKeys_{};

    // The fingers of the last latched frame: movement is measured from them.
    std::vector<Touch> latchedTouches_;
    // The fingers of the next frame as known so far.
    std::vector<TouchPoint> nextTouches_;
    // Events for later frames, in arrival order; replayed after each latch.
    std::vector<TouchPoint> heldBackEvents_;
};

}  // namespace siteview
