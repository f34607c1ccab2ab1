// DesktopCommand: `siteview desktop [--frames N]`, the site view in a desktop
// window.
//
// A thin composition: a GLFW window, the renderer, and the site scene on a
// real clock, with the window's mouse, wheel and keys fed into the view. One
// frame and one picture per display refresh, until the window is closed or
// Escape is pressed (or, with a frame limit, after that many frames). Host
// calls and log lines are printed on standard output as the script runner
// prints them.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

namespace siteview {

// 0 when the window was closed (or the frames ran); 1 when no window with a
// GLES 3 context can be opened.
int RunDesktop(std::optional<uint64_t> frameLimit, std::ostream& out);

}  // namespace siteview
