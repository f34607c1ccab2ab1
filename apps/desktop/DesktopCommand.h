// DesktopCommand: `siteview desktop [--frames N] [SCRIPT]`, the developer
// test scene in a desktop window.
//
// A thin composition: a GLFW window, the renderer, the site scene on a real
// clock with DevTest in it (HarnessSession: its keys, and a loopback server
// for its URL models), an ImGui panel of DevTest's controls with a line of
// key help, and a host script played against the live view
// (LiveScriptPlayer). The script is SCRIPT when given; otherwise the bundled
// demo site up to its overview (DesktopScript), or DevTest's own content
// where the demo site is missing. The window's mouse, wheel and keys go to
// the view, except while the pointer or the keyboard is on the panel. One
// frame and one picture per display refresh, until the window is closed or
// Escape is pressed, or, with a frame limit, N frames after the script has
// ended. Host calls and log lines are printed on standard output as the
// script runner prints them.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "harness/HarnessRandom.h"

namespace siteview {

struct DesktopOptions {
    std::optional<uint64_t> frameLimit;
    std::optional<std::string> scriptPath;
    int width = 1280;
    int height = 720;
    uint32_t seed = HarnessRandom::DEFAULT_SEED;
};

// 0 when the window was closed (or the frames ran); 1 when no window with a
// GLES 3 context can be opened, or when a `png` of the script could not be
// written (its error line is logged and the window goes on, as in the script
// runner); 2 when the script cannot be read or has a malformed instruction
// (reported on errors before any window opens).
int RunDesktop(const DesktopOptions& options, std::ostream& out, std::ostream& errors);

}  // namespace siteview
