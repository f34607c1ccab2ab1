// ResourceFetcher: reads with a running total and failure records.
#include "importer/ResourceFetcher.h"

#include "importer/DataUri.h"
#include "importer/ImportError.h"

namespace siteview {

// Fetch sends a reference down one of two paths, data URI decoding or resolving and reading
// through the loader, and both end in Count, which adds to one shared total. TryFetch wraps Fetch
// and turns its exceptions into a stored message and a false result.
ResourceFetcher::ResourceFetcher(std::shared_ptr<const Loader> loader, std::string modelLocation, ReadOptions options)
    : loader_(std::move(loader)), modelLocation_(std::move(modelLocation)), options_(std::move(options)) {}

void ResourceFetcher::Count(uint64_t bytes) {
    // The total is raised before the test and stays raised when it fails, so later calls throw as
    // well. With a cap of 100, fetches of 60 and 40 pass and one more byte throws.
    total_ += bytes;
    if (total_ > options_.maxBytes) {
        throw ImportError("the model and its resources are larger than the size cap of " +
                          std::to_string(options_.maxBytes) + " bytes");
    }
}

LoadedBytes ResourceFetcher::Fetch(std::string_view reference) {
    if (options_.Cancelled()) throw ImportError("the import was cancelled");
    if (IsDataUri(reference)) {
        std::optional<LoadedBytes> bytes = DecodeDataUri(reference, decodeThreads_);
        if (!bytes) throw ImportError("a data URI that does not decode");
        Count(bytes->size());
        return std::move(*bytes);
    }
    const std::string location = loader_->ResolveResource(reference, modelLocation_);
    LoadedBytes bytes = loader_->Read(location, options_);
    Count(bytes.size());
    return bytes;
}

bool ResourceFetcher::TryFetch(std::string_view reference, LoadedBytes& bytes, std::string& error) {
    try {
        bytes = Fetch(reference);
        return true;
    } catch (const std::exception& failure) {
        const std::exception_ptr current = std::current_exception();
        if (!firstFailure_) firstFailure_ = current;
        // One failure can fill both slots.
        if (!firstNetworkFailure_ && dynamic_cast<const NetworkError*>(&failure)) firstNetworkFailure_ = current;
        error = failure.what();
        failures_.push_back(error);
        return false;
    }
}

}  // namespace siteview
