// WindowInput: where a window context sends what its user does, already in
// the engine's terms: pixel positions from the bottom-left corner of the
// framebuffer, wheel steps positive away from the user, engine key codes.
//
// A driver implements it by forwarding to the runtime (the desktop app hands
// it to its SiteView); the window context holds it without owning it.
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vec2.h"

namespace siteview {

class WindowInput {
public:
    virtual ~WindowInput() = default;
    virtual void SetMouse(Vec2 position, bool left, bool right, bool middle) = 0;
    virtual void AddScroll(float delta) = 0;
    virtual void PressKey(KeyCode key) = 0;
    // The framebuffer's size in pixels.
    virtual void SetSize(int width, int height) = 0;
};

}  // namespace siteview
