// KeyCode: the keys the engine reports, and their names as drivers and
// scripts spell them ("A", "Keypad7", "LeftArrow", ...).
//
// This is not a full keyboard: only the keys something in the system reacts
// to are listed. Drivers map their own key codes onto these and drop the rest.
#pragma once

#include <optional>
#include <string_view>

namespace siteview {

enum class KeyCode {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadPlus,
    KeypadMinus,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
};

// How many keys there are; a KeyCode's underlying value lies in [0, KEY_CODE_COUNT).
inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::DownArrow) + 1;

// The key of an exact, case-sensitive name: "A" to "Z", "Keypad0" to
// "Keypad9", "KeypadPlus", "KeypadMinus", "LeftArrow", "RightArrow",
// "UpArrow", "DownArrow". Any other text gives no value.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

// The name KeyCodeFromName accepts for the key; empty for a value outside
// the enumeration.
std::string_view KeyCodeName(KeyCode key);

}  // namespace siteview
