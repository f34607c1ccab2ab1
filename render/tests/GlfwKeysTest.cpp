// GLFW key numbers to engine keys.
#include "render/GlfwKeys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

namespace siteview {
namespace {

// Checks that GLFW key numbers for letters, keypad keys and arrows become engine keys, and that
// other numbers give an empty optional.
TEST(GlfwKeys, MapsTheKeysTheEngineKnows) {
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_A), KeyCode::A);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_Z), KeyCode::Z);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_KP_0), KeyCode::Keypad0);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_KP_9), KeyCode::Keypad9);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_KP_ADD), KeyCode::KeypadPlus);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_KP_SUBTRACT), KeyCode::KeypadMinus);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_LEFT), KeyCode::LeftArrow);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_RIGHT), KeyCode::RightArrow);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_UP), KeyCode::UpArrow);
    EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_DOWN), KeyCode::DownArrow);
}

TEST(GlfwKeys, EveryLetterByName) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        // GLFW numbers its letters consecutively, so 'C' is GLFW_KEY_A + 2. The expected key is
        // looked up by its one-letter name.
        EXPECT_EQ(KeyCodeFromGlfwKey(GLFW_KEY_A + (letter - 'A')), KeyCodeFromName(std::string(1, letter)));
    }
}

TEST(GlfwKeys, OthersAreDropped) {
    // GLFW_KEY_UNKNOWN is -1 and 100000 lies beyond GLFW's last key, so numbers outside the range
    // on both sides must be handled too.
    for (const int key : {GLFW_KEY_ESCAPE, GLFW_KEY_0, GLFW_KEY_SPACE, GLFW_KEY_KP_DECIMAL, GLFW_KEY_UNKNOWN, 100000}) {
        EXPECT_FALSE(KeyCodeFromGlfwKey(key).has_value()) << key;
    }
}

}  // namespace
}  // namespace siteview
