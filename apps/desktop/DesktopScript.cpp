// DesktopScript: finding and reading the script.
#include "apps/desktop/DesktopScript.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <variant>

#include "apps/desktop/LiveScriptPlayer.h"
#include "apps/script/ScriptFile.h"
#include "apps/script/ScriptOutput.h"

namespace siteview {
namespace {

// Chooses the script to play and parses it completely, passing any failure on as an empty result.
// A given path wins; otherwise the demo site is used if its file exists, and the DevTest content
// if not. Only the demo site is shortened and given a working folder, while the other two play
// whole from the folder the program was started in.
std::optional<std::vector<ScriptInstruction>> ReadFile(const std::filesystem::path& path, std::ostream& errors) {
    auto opened = OpenScriptFile(path);
    if (const auto* problem = std::get_if<ScriptFileProblem>(&opened)) {
        errors << "script\terror\tcannot open " << ScriptOutput::Escape(path.string()) << ": " << problem->reason << '\n';
        return std::nullopt;
    }
    return LiveScriptPlayer::Read(std::get<std::ifstream>(opened), errors);
}

}  // namespace

std::optional<DesktopScript> ReadDesktopScript(const std::optional<std::string>& path, std::ostream& errors) {
    if (path) {
        std::optional<std::vector<ScriptInstruction>> instructions = ReadFile(*path, errors);
        if (!instructions) return std::nullopt;
        return DesktopScript{std::move(*instructions), std::nullopt};
    }
    const std::filesystem::path demoSite(SITEVIEW_DEMO_SITE_SCRIPT);
    // With an error code, a lookup that fails counts as a missing file and leads to the fallback
    // instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(demoSite, error)) {
        std::optional<std::vector<ScriptInstruction>> instructions = ReadFile(SITEVIEW_DEVTEST_CONTENT_SCRIPT, errors);
        if (!instructions) return std::nullopt;
        return DesktopScript{std::move(*instructions), std::nullopt};
    }
    std::optional<std::vector<ScriptInstruction>> instructions = ReadFile(demoSite, errors);
    if (!instructions) return std::nullopt;
    // Up to its first picture, the overview: the window opens on the whole
    // site, in perspective, rather than on the last of the demo's views.
    const auto firstPicture = std::find_if(instructions->begin(), instructions->end(), [](const ScriptInstruction& instruction) {
        return instruction.kind == ScriptInstructionKind::Png;
    });
    // The picture instruction goes too: of frame, png, frame only the first frame stays. Without
    // any picture the search returns end() and nothing is erased.
    instructions->erase(firstPicture, instructions->end());
    return DesktopScript{std::move(*instructions), std::string(SITEVIEW_SOURCE_ROOT)};
}

}  // namespace siteview
