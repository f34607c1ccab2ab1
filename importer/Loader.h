// Loader: where an importer reads a model and the files it refers to.
//
// A loader turns names into locations and reads the bytes at a location. The
// model itself is named by its file name, relative to the loader's root (a
// directory for the FileLoader, a base address for the WebLoader); the
// buffers and images inside it are named by the references the model holds,
// already percent-decoded, and resolve against the model's own location. A
// loader refuses a name it will not read (a path that leaves its root, an
// address of a scheme it does not speak) by throwing an ImportError.
//
// Threads: Read blocks and is called on the importer's worker thread when the
// import is multithreaded, so loaders keep no state that a read changes; one
// loader may serve several imports at once. Loaders are shared: the importer
// and its worker hold them by shared_ptr.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "importer/LoadedBytes.h"

namespace siteview {

// What one read may take. A read that would pass maxBytes fails as soon as it
// does (while receiving, for downloads); one whose cancel flag is raised
// stops early. A download also ends when it runs past its deadline, or when,
// once the grace period is over, it has averaged fewer bytes a second than
// the minimum rate: a server trickling data must not hold a load forever.
struct ReadOptions {
    static constexpr uint64_t DEFAULT_MAX_BYTES = uint64_t{512} * 1024 * 1024;

    int timeoutSeconds = 8;  // connecting, or any stretch without data; 0 or less: no limit
    int deadlineSeconds = 120;  // the whole transfer; 0 or less: no limit
    int minimumRateGraceSeconds = 10;
    uint64_t minimumBytesPerSecond = 1024;  // 0: no minimum
    uint64_t maxBytes = DEFAULT_MAX_BYTES;
    std::shared_ptr<const std::atomic<bool>> cancel;

    bool Cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

class Loader {
public:
    virtual ~Loader() = default;

    // The location of the model file fileName.
    virtual std::string ResolveModel(std::string_view fileName) const = 0;
    // The location of a resource the model at modelLocation refers to.
    virtual std::string ResolveResource(std::string_view reference, std::string_view modelLocation) const = 0;
    // The bytes at a location these resolved; throws ImportError (or
    // NetworkError) when they cannot be read.
    virtual LoadedBytes Read(const std::string& location, const ReadOptions& options) const = 0;
};

}  // namespace siteview
