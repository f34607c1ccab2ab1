// KeyCode: the name table, in the enumeration's order.
#include "engine/input/KeyCode.h"

#include <array>

namespace siteview {
namespace {

// Translates between KeyCode values and their spelled names through one table, where an entry's
// position is the enumerator's underlying value, so both directions read the same strings.
constexpr std::array<std::string_view, KEY_CODE_COUNT> KEY_NAMES = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Keypad0", "Keypad1", "Keypad2", "Keypad3", "Keypad4",
    "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",
    "KeypadPlus", "KeypadMinus",
    "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
};

// Too few names would leave empty views at the end and stop the build here; the order of the
// earlier entries must be kept by hand.
static_assert(KEY_NAMES.back() == "DownArrow", "KEY_NAMES must follow the KeyCode enumeration");

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (int index = 0; index < KEY_CODE_COUNT; ++index) {
        if (KEY_NAMES[index] == name) return static_cast<KeyCode>(index);
    }
    return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
    const int index = static_cast<int>(key);
    // A cast can put any int into a KeyCode, so the range is checked before indexing.
    if (index < 0 || index >= KEY_CODE_COUNT) return {};
    return KEY_NAMES[index];
}

}  // namespace siteview
