// DemoCommand: `siteview demo OUT.png`, the demo picture of the site scene.
//
// The site scene at 1280 x 720 with the demo content (DemoContent), on
// virtual time, drawn headless after a few frames and written to OUT.png.
// Prints `demo<TAB>wrote<TAB>OUT.png` (and any log lines, as the script
// runner prints them) on standard output.
#pragma once

#include <ostream>
#include <string>

namespace siteview {

// 0 when the picture was written; 1 when no headless GL context can be made
// or the file cannot be written.
int RunDemo(const std::string& path, std::ostream& out);

}  // namespace siteview
