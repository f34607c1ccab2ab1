// WebLoader: fetches a model and its resources over http and https.
//
// The loader holds a base address; the model's file name and the references
// inside the model resolve against it as URI references do. It speaks http
// and https only: a name that resolves to another scheme, or that is not a
// URI at all, is refused as malformed when it is resolved, and a redirect is
// followed (at most MAX_REDIRECTS times) only to an http or https address. A
// model fetched this way never reads a local file.
//
// Each read is one blocking request. Its limits come from ReadOptions: the
// timeout applies to connecting and to any stretch without data, the deadline
// to the whole read (redirects included), the minimum rate to each request
// once its grace period is over; the size cap is enforced while the body
// arrives (after decompression). An HTTP status of 400 or more, a transport
// failure, a passed deadline or a too slow transfer is thrown as a NetworkError;
// a body over the cap, a refused redirect or a cancelled read is a plain
// ImportError.
#pragma once

#include <string>

#include "importer/Loader.h"

namespace siteview {

class WebLoader : public Loader {
public:
    static constexpr int MAX_REDIRECTS = 5;

    explicit WebLoader(std::string baseAddress);

    const std::string& BaseAddress() const { return baseAddress_; }

    std::string ResolveModel(std::string_view fileName) const override;
    std::string ResolveResource(std::string_view reference, std::string_view modelLocation) const override;
    LoadedBytes Read(const std::string& location, const ReadOptions& options) const override;

private:
    std::string baseAddress_;
};

}  // namespace siteview
