// Opens a host script by its path, and says in a few words why it could not
// be opened: the file is missing, is a directory, or is not readable.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace siteview {

// Why a script file could not be opened, as "cannot open FILE" goes on to say.
struct ScriptFileProblem {
    std::string reason;
};

std::variant<std::ifstream, ScriptFileProblem> OpenScriptFile(const std::filesystem::path& path);

}  // namespace siteview
