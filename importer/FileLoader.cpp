// FileLoader: path checks that keep reads inside the root, and the reads.
// Where the kernel can resolve a path without letting it leave a directory,
// it finds the file; otherwise the file is opened by path only and checked
// where that handle really leads (a few system calls); when that cannot tell
// either, the path is resolved component by component. Any way, nothing is
// opened for reading before the checks pass.
#include "importer/FileLoader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// Android's system call filter may refuse openat2 by ending the process, so
// it is left to desktop Linux.
#if defined(SYS_openat2) && !defined(__ANDROID__)
#include <linux/openat2.h>
#define SITEVIEW_HAS_OPENAT2 1
#endif

#include "importer/ImportError.h"
#include "importer/ParallelFor.h"

namespace siteview {
namespace {

// Chunks small enough that the threads of a parallel read finish together.
constexpr size_t READ_CHUNK_BYTES = size_t{2} << 20;
// From this size on a file is read by several threads at once.
constexpr size_t PARALLEL_READ_BYTES = size_t{16} << 20;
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

// An open file descriptor, closed when dropped.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Valid() const { return fd_ >= 0; }
    int Get() const { return fd_; }

private:
    int fd_;
};

constexpr int READ_FLAGS = O_RDONLY | O_CLOEXEC | O_NOCTTY;

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A regular file inside the root, found and perhaps already opened for reading.
struct OpenFile {
    // The file opened by path only (O_PATH: that has no effect on the
    // file), or invalid when the careful way found it.
    FileDescriptor handle;
    // Its real path, every link resolved.
    std::filesystem::path path;
    uintmax_t size = 0;
    // Open for reading already, when the kernel checked the path.
    FileDescriptor readable;

    // The very file that was checked: opened by its real path, which is
    // quick, and through the handle itself if that path has changed since.
    FileDescriptor OpenForReading() {
        if (readable.Valid()) return std::move(readable);
        const int flags = READ_FLAGS;
        if (!handle.Valid()) return FileDescriptor(::open(path.c_str(), flags));
        FileDescriptor byPath(::open(path.c_str(), flags | O_NONBLOCK));
        struct stat checked {};
        struct stat opened {};
        if (byPath.Valid() && ::fstat(handle.Get(), &checked) == 0 && ::fstat(byPath.Get(), &opened) == 0 &&
            checked.st_dev == opened.st_dev && checked.st_ino == opened.st_ino) {
            return byPath;
        }
        return FileDescriptor(::open(ProcPath(handle.Get()).c_str(), flags));
    }
};

// Where an O_PATH handle really is, every link resolved; empty when the
// system does not say.
std::filesystem::path RealPath(const FileDescriptor& handle) {
    char target[PATH_MAX];
    const ssize_t length = ::readlink(ProcPath(handle.Get()).c_str(), target, sizeof target);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target) return {};
    return std::filesystem::path(std::string(target, static_cast<size_t>(length)));
}

// The quickest way: the kernel resolves the path and refuses any step out
// of the root (an absolute link, say, though it may lead back inside); the
// handle it gives is then opened for reading if it is a regular file. Nullopt
// when it cannot tell, or refuses: the other ways then decide.
std::optional<OpenFile> OpenBeneathRoot(const std::filesystem::path& root, const std::string& location) {
#ifdef SITEVIEW_HAS_OPENAT2
    const FileDescriptor rootHandle(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootHandle.Valid()) return std::nullopt;
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    OpenFile file;
    file.handle = FileDescriptor(static_cast<int>(::syscall(SYS_openat2, rootHandle.Get(), location.c_str(), &how, sizeof how)));
    struct stat status {};
    if (!file.handle.Valid() || ::fstat(file.handle.Get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    file.size = static_cast<uintmax_t>(status.st_size);
    file.readable = FileDescriptor(::open(ProcPath(file.handle.Get()).c_str(), READ_FLAGS));
    if (!file.readable.Valid()) return std::nullopt;
    return file;
#else
    (void)root;
    (void)location;
    return std::nullopt;
#endif
}

// The quick way: open the file by path without reading it, then ask where
// the handle really is and what it is. Nullopt when that cannot be told
// this way (a name that does not open, no /proc); the careful way then
// decides, with its own messages.
std::optional<OpenFile> OpenInsideRoot(const std::filesystem::path& root, const std::string& location) {
    const FileDescriptor rootHandle(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootHandle.Valid()) return std::nullopt;
    OpenFile file;
    file.handle = FileDescriptor(::openat(rootHandle.Get(), location.c_str(), O_PATH | O_CLOEXEC));
    if (!file.handle.Valid()) return std::nullopt;
    const std::filesystem::path realRoot = RealPath(rootHandle);
    file.path = RealPath(file.handle);
    struct stat status {};
    if (realRoot.empty() || file.path.empty() || ::fstat(file.handle.Get(), &status) != 0) return std::nullopt;
    // Outside the root, or not a regular file: the careful way words the refusal.
    if (!IsInside(file.path, realRoot) || !S_ISREG(status.st_mode)) return std::nullopt;
    file.size = static_cast<uintmax_t>(status.st_size);
    return file;
}

// The careful way, component by component.
OpenFile OpenChecked(const std::filesystem::path& root, const std::filesystem::path& full,
                     const std::string& location) {
    std::error_code error;
    const std::filesystem::path canonicalRoot = std::filesystem::weakly_canonical(root, error);
    const std::filesystem::path canonicalFile = error ? full : std::filesystem::weakly_canonical(full, error);
    if (error || !IsInside(canonicalFile, canonicalRoot))
        throw ImportError(location + ": the path leaves the model's folder");
    if (!std::filesystem::is_regular_file(canonicalFile, error)) throw ImportError(location + ": file not found");
    const uintmax_t size = std::filesystem::file_size(canonicalFile, error);
    if (error) throw ImportError(location + ": cannot read the file");
    OpenFile file;
    file.path = canonicalFile;
    file.size = size;
    return file;
}

// Reads `size` bytes at `offset` into `into`; fewer when the file ends first.
size_t ReadAt(const FileDescriptor& file, uint8_t* into, size_t size, size_t offset, const std::string& location) {
    size_t got = 0;
    while (got < size) {
        const ssize_t read = ::pread(file.Get(), into + got, size - got, static_cast<off_t>(offset + got));
        if (read < 0 && errno == EINTR) continue;
        if (read < 0) throw ImportError(location + ": cannot read the file");
        if (read == 0) break;
        got += static_cast<size_t>(read);
    }
    return got;
}

// Fills bytes from the file in chunks, several at once for a large file
// (writing fresh memory the first time costs the kernel as much as the copy,
// and that work spreads over cores); returns how many bytes the file had, in
// case it shrank since its size was taken.
size_t ReadWhole(const FileDescriptor& file, LoadedBytes& bytes, const ReadOptions& options,
                 const std::string& location) {
    const size_t chunks = (bytes.size() + READ_CHUNK_BYTES - 1) / READ_CHUNK_BYTES;
    std::vector<size_t> received(chunks, 0);
    const size_t threads = bytes.size() >= PARALLEL_READ_BYTES ? ReaderThreadCount() : 1;
    ParallelFor(chunks, threads, [&](size_t chunk) {
        if (options.Cancelled()) throw ImportError(location + ": the read was cancelled");
        const size_t offset = chunk * READ_CHUNK_BYTES;
        const size_t size = std::min(READ_CHUNK_BYTES, bytes.size() - offset);
        received[chunk] = ReadAt(file, bytes.data() + offset, size, offset, location);
    });
    // The bytes count up to the first chunk that came short.
    size_t got = 0;
    for (size_t chunk = 0; chunk < chunks; ++chunk) {
        got += received[chunk];
        if (received[chunk] < std::min(READ_CHUNK_BYTES, bytes.size() - chunk * READ_CHUNK_BYTES)) break;
    }
    return got;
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
    std::optional<OpenFile> file = OpenBeneathRoot(root_, location);
    if (!file) file = OpenInsideRoot(root_, location);
    if (!file) file = OpenChecked(root_, root_ / std::filesystem::path(location), location);
    if (file->size > options.maxBytes) {
        throw ImportError(location + ": the file is larger than the size cap of " + std::to_string(options.maxBytes) +
                          " bytes");
    }
    const FileDescriptor readable = file->OpenForReading();
    if (!readable.Valid()) throw ImportError(location + ": cannot open the file");
    LoadedBytes bytes = LoadedBytes::Uninitialised(static_cast<size_t>(file->size), READ_PADDING_BYTES);
    bytes.Truncate(ReadWhole(readable, bytes, options, location));
    return bytes;
}

}  // namespace siteview
