// Opening a script file: the status of the path is asked first, so that a
// directory (which opens like an empty file on some systems) and a missing
// file are told apart from one that exists but may not be read.
#include "apps/script/ScriptFile.h"

#include <system_error>

namespace siteview {

std::variant<std::ifstream, ScriptFileProblem> OpenScriptFile(const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) return ScriptFileProblem{"no such file"};
    if (status.type() == std::filesystem::file_type::directory) return ScriptFileProblem{"it is a directory"};
    std::ifstream input(path, std::ios::binary);
    if (!input.is_open()) return ScriptFileProblem{"it is not readable"};
    return input;
}

}  // namespace siteview
