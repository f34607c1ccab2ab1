// ScriptInstruction: one parsed line of a host script, as the reader hands it
// to the runner.
//
// It is plain data with every argument already checked and converted: the
// runner never looks at the script's text again. Which fields a kind uses is
// noted beside them; the others keep their defaults.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"

namespace siteview {

enum class ScriptInstructionKind {
    Send,    // objectName, method, payload
    Frames,  // frameCount (frame N, and wait SECONDS already turned into frames)
    Idle,    // seconds (real time)
    Size,    // width, height
    Mouse,   // position, left, right, middle
    Scroll,  // scroll
    Touch,   // touches
    Key,     // key
    Tap,     // position
    Camera,
    Stats,
    Png,     // file
};

struct ScriptInstruction {
    static constexpr double DEFAULT_IDLE_SECONDS = 60;

    ScriptInstructionKind kind = ScriptInstructionKind::Frames;
    // The line it came from, counted from 1.
    uint64_t line = 0;

    std::string objectName;
    std::string method;
    std::string payload;

    uint64_t frameCount = 1;
    double seconds = DEFAULT_IDLE_SECONDS;

    int width = 0;
    int height = 0;

    Vec2 position;
    bool left = false;
    bool right = false;
    bool middle = false;
    float scroll = 0;
    std::vector<TouchPoint> touches;
    KeyCode key = KeyCode::A;

    std::string file;
};

}  // namespace siteview
