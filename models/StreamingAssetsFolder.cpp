// StreamingAssetsFolder: the desktop default, found from /proc/self/exe.
#include "models/StreamingAssetsFolder.h"

#include <filesystem>
#include <system_error>

namespace siteview {

std::string DefaultStreamingAssetsFolder() {
    static constexpr const char* FOLDER = "StreamingAssets";
    std::error_code error;
    // The error_code overload turns a failed read, such as on a system without /proc, into the
    // fallback below; the plain overload would throw an exception.
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || executable.empty()) return FOLDER;
    return (executable.parent_path() / FOLDER).string();
}

}  // namespace siteview
