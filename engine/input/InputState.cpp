// InputState: the frame's input queries.
#include "engine/input/InputState.h"

#include "engine/log/Log.h"

#include <cassert>
#include <string>

namespace siteview {

// Answers input queries from the values that InputFeed::Latch stored, changing none of them, so
// repeated calls between two latches agree. The three mouse button queries share one range-checked
// lookup, and keys are checked the same way.
Vec3 InputState::MousePosition() const { return {mousePosition_.x, mousePosition_.y, 0}; }

bool InputState::Read(const ButtonFlags& flags, MouseButton button) {
    const int index = static_cast<int>(button);
    // The range tests come first so that a value cast from outside the enumeration never indexes
    // the array.
    return index >= 0 && index < MOUSE_BUTTON_COUNT && flags[index];
}

bool InputState::GetMouseButton(MouseButton button) const { return Read(buttonHeld_, button); }

bool InputState::GetMouseButtonDown(MouseButton button) const { return Read(buttonDown_, button); }

bool InputState::GetMouseButtonUp(MouseButton button) const { return Read(buttonUp_, button); }

float InputState::MouseScrollDelta() const { return scrollDelta_; }

bool InputState::GetKeyDown(KeyCode key) const {
    const int index = static_cast<int>(key);
    return index >= 0 && index < KEY_CODE_COUNT && keyDown_[index];
}

int InputState::TouchCount() const { return static_cast<int>(touches_.size()); }

const Touch& InputState::GetTouch(int index) const {
    const bool inRange = index >= 0 && static_cast<size_t>(index) < touches_.size();
    assert(inRange && "InputState::GetTouch: index outside [0, TouchCount())");
    if (!inRange) {
        // Static, because the caller receives a reference that must outlive this call.
        static const Touch PLACEHOLDER{-1, TouchPhase::Canceled, {}, {}};
        Log::Error("InputState::GetTouch: index " + std::to_string(index) + " outside [0, " +
                   std::to_string(touches_.size()) + ")");
        return PLACEHOLDER;
    }
    return touches_[static_cast<size_t>(index)];
}

// The next latch assigns this vector anew, so references to its elements, including those from
// GetTouch, should not be kept across frames.
const std::vector<Touch>& InputState::Touches() const { return touches_; }

}  // namespace siteview
