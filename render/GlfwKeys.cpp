// GlfwKeys: the key table.
#include "render/GlfwKeys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace siteview {

// Maps letters and keypad digits by their distance from the start of their range and the remaining
// known keys one by one. GLFW_KEY_KP_7, for instance, lies 7 past GLFW_KEY_KP_0 and becomes
// Keypad0 + 7, so KeyCode must keep its letters and its keypad digits consecutive.
std::optional<KeyCode> KeyCodeFromGlfwKey(int glfwKey) {
    if (glfwKey >= GLFW_KEY_A && glfwKey <= GLFW_KEY_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (glfwKey - GLFW_KEY_A));
    }
    if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (glfwKey - GLFW_KEY_KP_0));
    }
    switch (glfwKey) {
        case GLFW_KEY_KP_ADD: return KeyCode::KeypadPlus;
        case GLFW_KEY_KP_SUBTRACT: return KeyCode::KeypadMinus;
        case GLFW_KEY_LEFT: return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT: return KeyCode::RightArrow;
        case GLFW_KEY_UP: return KeyCode::UpArrow;
        case GLFW_KEY_DOWN: return KeyCode::DownArrow;
        default: return std::nullopt;
    }
}

}  // namespace siteview
