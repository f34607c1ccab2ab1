// GlfwKeys: GLFW key numbers to engine key codes. Keys the engine does not
// know give no value; letters follow the key's position on a US layout, as
// GLFW numbers them. The GLFW header stays in the .cpp file.
#pragma once

#include <optional>

#include "engine/input/KeyCode.h"

namespace siteview {

std::optional<KeyCode> KeyCodeFromGlfwKey(int glfwKey);

}  // namespace siteview
