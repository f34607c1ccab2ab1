// DesktopScript: which host script the desktop window plays, read whole
// before the window opens.
//
// The given script as it is; without one, the bundled demo site when the
// checkout has it, up to its first picture (the site built and seen from its
// overview; its relative paths are from the checkout's root, which the
// window then works in), otherwise DevTest's own content (devtest.script
// beside this file, which needs no files of its own).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/script/ScriptInstruction.h"

namespace siteview {

struct DesktopScript {
    std::vector<ScriptInstruction> instructions;
    // The folder to work in while it plays; none: where the window was started.
    std::optional<std::string> workingFolder;
};

// Nothing, with one "script<TAB>error<TAB>..." line on errors, when the
// script cannot be opened or read, or has a malformed instruction.
std::optional<DesktopScript> ReadDesktopScript(const std::optional<std::string>& path, std::ostream& errors);

}  // namespace siteview
