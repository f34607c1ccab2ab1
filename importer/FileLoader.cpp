// FileLoader: path checks that keep reads inside the root, and the reads.
#include "importer/FileLoader.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "importer/ImportError.h"

namespace siteview {
namespace {

constexpr size_t READ_CHUNK_BYTES = size_t{4} << 20;
// Room past the end of every file, so that the JSON parser reads a model in place.
constexpr size_t READ_PADDING_BYTES = 64;

bool HasScheme(std::string_view name) {
    const size_t colon = name.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    const size_t slash = name.find('/');
    return slash == std::string_view::npos || colon < slash;
}

// segments of base followed by those of path, with "." dropped and ".."
// taking back the one before; empty when ".." climbs above the root.
std::string JoinInsideRoot(std::string_view base, std::string_view path, bool& escaped) {
    std::vector<std::string> segments;
    escaped = false;
    auto add = [&](std::string_view text) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of("/\\", start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view segment = text.substr(start, end - start);
            if (segment == "..") {
                if (segments.empty()) {
                    escaped = true;
                    return;
                }
                segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.emplace_back(segment);
            }
            start = end + 1;
        }
    };
    add(base);
    if (!escaped) add(path);
    std::string joined;
    for (const std::string& segment : segments) {
        if (!joined.empty()) joined += '/';
        joined += segment;
    }
    return joined;
}

// Whether path lies inside root, both already canonical.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& root) {
    auto pathPart = path.begin();
    for (auto rootPart = root.begin(); rootPart != root.end(); ++rootPart, ++pathPart) {
        if (rootPart->empty()) continue;  // a trailing separator of the root
        if (pathPart == path.end() || *pathPart != *rootPart) return false;
    }
    return true;
}

}  // namespace

FileLoader::FileLoader(std::filesystem::path root)
    : root_(root.empty() ? std::filesystem::path(".") : std::move(root)) {}

std::string FileLoader::ResolveModel(std::string_view fileName) const { return ResolveResource(fileName, ""); }

std::string FileLoader::ResolveResource(std::string_view reference, std::string_view modelLocation) const {
    const std::string shown(reference);
    if (reference.empty()) throw ImportError("an empty file name");
    if (reference.find('\0') != std::string_view::npos) throw ImportError("a file name with a NUL byte is refused");
    if (HasScheme(reference)) throw ImportError(shown + ": only plain file paths are read from a local model");
    if (reference.front() == '/' || reference.front() == '\\')
        throw ImportError(shown + ": absolute paths are refused");
    const size_t slash = modelLocation.rfind('/');
    const std::string_view modelDirectory = slash == std::string_view::npos ? "" : modelLocation.substr(0, slash);
    bool escaped = false;
    std::string location = JoinInsideRoot(modelDirectory, reference, escaped);
    if (escaped) throw ImportError(shown + ": the path leaves the model's folder");
    if (location.empty()) throw ImportError(shown + ": not a file");
    return location;
}

LoadedBytes FileLoader::Read(const std::string& location, const ReadOptions& options) const {
    std::error_code error;
    const std::filesystem::path full = root_ / std::filesystem::path(location);
    const std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root_, error);
    const std::filesystem::path canonicalFile = error ? full : std::filesystem::weakly_canonical(full, error);
    if (error || !IsInside(canonicalFile, canonicalRoot))
        throw ImportError(location + ": the path leaves the model's folder");
    if (!std::filesystem::is_regular_file(canonicalFile, error)) throw ImportError(location + ": file not found");
    const uintmax_t size = std::filesystem::file_size(canonicalFile, error);
    if (error) throw ImportError(location + ": cannot read the file");
    if (size > options.maxBytes) {
        throw ImportError(location + ": the file is larger than the size cap of " + std::to_string(options.maxBytes) +
                          " bytes");
    }

    std::ifstream stream(canonicalFile, std::ios::binary);
    if (!stream) throw ImportError(location + ": cannot open the file");
    LoadedBytes bytes = LoadedBytes::Uninitialised(static_cast<size_t>(size), READ_PADDING_BYTES);
    size_t got = 0;
    while (got < bytes.size() && stream) {
        if (options.Cancelled()) throw ImportError(location + ": the read was cancelled");
        const size_t chunk = std::min(READ_CHUNK_BYTES, bytes.size() - got);
        stream.read(reinterpret_cast<char*>(bytes.data() + got), static_cast<std::streamsize>(chunk));
        got += static_cast<size_t>(stream.gcount());
    }
    if (stream.bad()) throw ImportError(location + ": cannot read the file");
    bytes.Truncate(got);  // the file may have shrunk since its size was taken
    return bytes;
}

}  // namespace siteview
