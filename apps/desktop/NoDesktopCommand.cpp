// NoDesktopCommand: `siteview desktop` in a build without the desktop window
// (SITEVIEW_DESKTOP off): it says so and opens nothing.
#include "apps/desktop/DesktopCommand.h"

#include "apps/script/ScriptOutput.h"
#include "engine/log/Log.h"

namespace siteview {

int RunDesktop(const DesktopOptions&, std::ostream& out, std::ostream&) {
    ScriptOutput output(out);
    LogSinkScope logScope(output);
    Log::Warning("render: no window: this build has no desktop window");
    output.Flush();
    return 1;
}

}  // namespace siteview
