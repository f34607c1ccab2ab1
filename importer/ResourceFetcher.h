// ResourceFetcher: the reads one model makes through its loader while it is
// parsed — the buffers and images its references name.
//
// Data URIs it decodes itself; other references it resolves against the
// model's location and reads through the loader. It keeps the running total
// of bytes handed out under the size cap (each fetch counts: the reader
// fetches a buffer file named twice once, an image file once per image), and
// remembers failures so that the reader can
// raise the first one as it was (a NetworkError stays one) once every image
// has been tried. One fetcher serves one model on one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "importer/Loader.h"

namespace siteview {

class ResourceFetcher {
public:
    ResourceFetcher(std::shared_ptr<const Loader> loader, std::string modelLocation, ReadOptions options);

    // The bytes of a decoded reference; throws ImportError or NetworkError.
    LoadedBytes Fetch(std::string_view reference);
    // Fetch that records a failure instead of throwing; false on failure.
    bool TryFetch(std::string_view reference, LoadedBytes& bytes, std::string& error);

    // The first failure TryFetch recorded, and the first network failure.
    const std::exception_ptr& FirstFailure() const { return firstFailure_; }
    const std::exception_ptr& FirstNetworkFailure() const { return firstNetworkFailure_; }
    // The message of each failed read, in order.
    const std::vector<std::string>& Failures() const { return failures_; }

    // Lets long base64 data URIs decode on up to `threads` threads.
    void SetDecodeThreads(size_t threads) { decodeThreads_ = threads; }

    // Counts bytes that the model itself brought (the file read before the
    // parse), so that the cap covers the model and all it refers to.
    void Count(uint64_t bytes);

private:
    std::shared_ptr<const Loader> loader_;
    std::string modelLocation_;
    ReadOptions options_;
    uint64_t total_ = 0;
    size_t decodeThreads_ = 1;
    std::exception_ptr firstFailure_;
    std::exception_ptr firstNetworkFailure_;
    std::vector<std::string> failures_;
};

}  // namespace siteview
