// InputState: the input of one frame, as components read it during the frame.
//
// It is a read-only view: only InputFeed::Latch writes it, once at the start
// of each frame, so every component sees the same input for the whole frame.
// "This frame" below means "between the previous latch and this one".
// Positions are in pixels from the bottom-left corner of the view.
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

#include <array>
#include <vector>

namespace siteview {

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

class InputState {
public:
    // The mouse position with z = 0.
    Vec3 MousePosition() const;

    // Held at this frame. A button value outside the enumeration reads false
    // in all three queries.
    bool GetMouseButton(MouseButton button) const;
    // Held now and not held at the previous frame.
    bool GetMouseButtonDown(MouseButton button) const;
    // Held at the previous frame and not held now.
    bool GetMouseButtonUp(MouseButton button) const;

    // Wheel movement this frame, positive when the wheel turns away from the user.
    float MouseScrollDelta() const;

    // Pressed this frame; a key value outside the enumeration reads false.
    bool GetKeyDown(KeyCode key) const;

    // The fingers of this frame, including those that ended or were canceled
    // this frame, in a stable order: fingers that stay down keep their place
    // and new ones come after them.
    int TouchCount() const;
    // Asking for an index outside [0, TouchCount()) is a programming error: it
    // asserts, and where asserts are compiled out it logs an error and returns
    // a placeholder touch (fingerId -1, phase Canceled, at the origin).
    const Touch& GetTouch(int index) const;
    const std::vector<Touch>& Touches() const;

private:
    friend class InputFeed;

    static constexpr int MOUSE_BUTTON_COUNT = 3;
    using ButtonFlags = std::array<bool, MOUSE_BUTTON_COUNT>;

    static bool Read(const ButtonFlags& flags, MouseButton button);

    Vec2 mousePosition_;
    ButtonFlags buttonHeld_{};
    ButtonFlags buttonDown_{};
    ButtonFlags buttonUp_{};
    float scrollDelta_ = 0;
    std::array<bool, KEY_CODE_COUNT> keyDown_{};
    std::vector<Touch> touches_;
};

}  // namespace siteview
