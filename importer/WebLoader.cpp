// WebLoader: address checks, and requests through libcurl with redirects
// followed by hand so that every hop is checked.
#include "importer/WebLoader.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>

#include "importer/DownloadBody.h"
#include "importer/ImportError.h"
#include "importer/Uri.h"

namespace siteview {
namespace {

// Turns model and resource names into http or https URLs and downloads them with libcurl. The two
// Resolve methods produce the URL strings that Read takes. Read makes one request per hop, with a
// new handle and a new Transfer each time, and loops while the server redirects. The curl
// callbacks share that Transfer with Read: they collect the body and note why they stopped, and
// Read turns the note and curl's result code into an exception once curl has returned.
void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address as a request URL: an http or https URI, without its fragment.
std::string RequestUrl(Uri uri) {
    // ToString goes by the flag, so clearing only the text would leave a bare '#' at the end.
    uri.hasFragment = false;
    uri.fragment.clear();
    return uri.ToString();
}

// Returns the address it was given so that the check can stand inside an expression; shown is the
// text that the error names.
Uri RequireWebAddress(const Uri& uri, const std::string& shown) {
    if (!uri.IsWebAddress()) throw ImportError(shown + ": not an http or https URL");
    return uri;
}

using Clock = std::chrono::steady_clock;

// Why the progress check stopped a transfer.
enum class Stop { None, Cancelled, Deadline, TooSlow };

// State of one hop. Curl holds bare pointers to it for both callbacks, so it must stay in place
// until the request is over. As each hop gets a new one, the body of a redirect response never
// mixes with the final body.
struct Transfer {
    explicit Transfer(uint64_t maxBytes) : body(maxBytes) {}

    CURL* handle = nullptr;
    DownloadBody body;
    bool lengthAsked = false;
    bool overCap = false;
    Stop stop = Stop::None;
    // Borrowed from Read's argument and dereferenced by CheckProgress, so it must be set before
    // the request starts.
    const ReadOptions* options = nullptr;
    Clock::time_point readStarted;  // the first hop's start: the deadline covers redirects
    Clock::time_point hopStarted;
};

// Receives the body after decoding, so the cap counts decoded bytes.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (!transfer.lengthAsked) {
        // The headers are in by the first piece of the body.
        transfer.lengthAsked = true;
        // Stays -1 when the server announces no length. The announced length counts bytes as sent,
        // so for a compressed body it can differ from the number of bytes appended.
        curl_off_t announced = -1;
        if (curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced > 0) {
            transfer.body.Expect(static_cast<uint64_t>(announced));
        }
    }
    if (!transfer.body.Append(data, bytes)) {
        // Lets Read tell a body over the cap from any other write error.
        transfer.overCap = true;
        return 0;  // stops the transfer with CURLE_WRITE_ERROR
    }
    return bytes;
}

// Called by curl at least about once a second, with or without data.
int CheckProgress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    const ReadOptions& options = *transfer.options;
    const Clock::time_point now = Clock::now();
    const std::chrono::duration<double> sinceRead = now - transfer.readStarted;
    const std::chrono::duration<double> sinceHop = now - transfer.hopStarted;
    // The first cause that applies is kept, so a cancelled read is reported as cancelled even if
    // its deadline has passed too.
    if (options.Cancelled()) {
        transfer.stop = Stop::Cancelled;
    } else if (options.deadlineSeconds > 0 && sinceRead.count() > options.deadlineSeconds) {
        // The rate is an average over the whole hop: at a minimum of 1000 bytes a second, 20 s
        // into the hop at least 20000 bytes must have come. A fast start can thus carry a later
        // slow stretch. A negative grace period counts as 0.
        transfer.stop = Stop::Deadline;
    } else if (options.minimumBytesPerSecond > 0 && sinceHop.count() > std::max(options.minimumRateGraceSeconds, 0) &&
               static_cast<double>(received) < static_cast<double>(options.minimumBytesPerSecond) * sinceHop.count()) {
        transfer.stop = Stop::TooSlow;
    }
    // A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK, which leads
    // Read to ThrowStopped.
    return transfer.stop == Stop::None ? 0 : 1;
}

[[noreturn]] void ThrowStopped(const std::string& url, const Transfer& transfer) {
    const ReadOptions& options = *transfer.options;
    switch (transfer.stop) {
        case Stop::Deadline:
            throw NetworkError(url + ": the transfer took longer than " + std::to_string(options.deadlineSeconds) +
                               " s");
        case Stop::TooSlow:
            throw NetworkError(url + ": the transfer averaged fewer than " +
                               std::to_string(options.minimumBytesPerSecond) + " bytes a second");
        case Stop::Cancelled:
        case Stop::None:
            break;
    }
    throw ImportError(url + ": the download was cancelled");
}

std::string CapMessage(const std::string& url, uint64_t maxBytes) {
    return url + ": the download is larger than the size cap of " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

// The address is only stored here; a malformed one is reported by ResolveModel.
WebLoader::WebLoader(std::string baseAddress) : baseAddress_(std::move(baseAddress)) {}

// fileName is parsed as it stands, so it must already be escaped: a name with a space is refused.
// A full URL as the name replaces the base altogether.
std::string WebLoader::ResolveModel(std::string_view fileName) const {
    const std::optional<Uri> base = Uri::ParseAbsolute(baseAddress_);
    if (!base) throw ImportError(baseAddress_ + ": malformed URL");
    RequireWebAddress(*base, baseAddress_);
    const std::optional<Uri> reference = Uri::Parse(fileName);
    if (!reference) throw ImportError(std::string(fileName) + ": malformed URL");
    const Uri target = base->Resolve(*reference);
    // The target is checked again although the base has passed, because an absolute name can bring
    // in another scheme.
    return RequestUrl(RequireWebAddress(target, target.ToString()));
}

std::string WebLoader::ResolveResource(std::string_view reference, std::string_view modelLocation) const {
    const std::optional<Uri> model = Uri::ParseAbsolute(modelLocation);
    if (!model) throw ImportError(std::string(modelLocation) + ": malformed URL");
    // The reference is taken as decoded text and escaped before parsing, so "my wall.png" is
    // requested as "my%20wall.png", and a '%' in it stands for itself.
    const std::optional<Uri> parsed = Uri::Parse(PercentEncodeUnsafe(reference));
    if (!parsed) throw ImportError(std::string(reference) + ": malformed URL");
    const Uri target = model->Resolve(*parsed);
    if (!target.IsWebAddress()) {
        throw ImportError(std::string(reference) +
                          ": a model fetched from the web reads only http and https resources");
    }
    return RequestUrl(target);
}

LoadedBytes WebLoader::Read(const std::string& location, const ReadOptions& options) const {
    InitialiseCurlOnce();
    std::string url = location;
    const Clock::time_point readStarted = Clock::now();
    // Counts the redirects followed so far. With a maximum of 5, up to six requests are made and
    // the sixth redirect is refused.
    for (int redirects = 0;; ++redirects) {
        // The handle belongs to this turn of the loop and is released on return, on a throw and on
        // continue.
        const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (!curl) throw ImportError(url + ": cannot start a request");
        Transfer transfer(options.maxBytes);
        transfer.handle = curl.get();
        transfer.options = &options;
        transfer.readStarted = readStarted;
        transfer.hopStarted = Clock::now();
        CURL* handle = curl.get();
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        // Read does not check location itself; for another scheme curl fails with
        // CURLE_UNSUPPORTED_PROTOCOL, reported below as a malformed URL.
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        // With curl's own following off, a 3xx answer comes back to this loop, where its target is
        // checked before any request goes to it.
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(handle, CURLOPT_USERAGENT, "siteview");
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
        // Curl calls the progress function only when this is 0; without it cancelling, the
        // deadline and the minimum rate would have no effect.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &CheckProgress);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
        // A larger cap would not fit curl's signed type. It is then left to WriteBody alone, which
        // counts in any case; this option lets curl refuse early when the announced length is too
        // big.
        if (options.maxBytes <= static_cast<uint64_t>(std::numeric_limits<curl_off_t>::max())) {
            curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
        }
        if (options.timeoutSeconds > 0) {
            curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(options.timeoutSeconds));
            // Fewer than 1 byte a second for timeoutSeconds counts as a stall, which ends as a
            // NetworkError. With a timeout of 0 or less, curl's default connect timeout holds and
            // there is no stall limit.
            curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
            curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.timeoutSeconds));
        }

        const CURLcode result = curl_easy_perform(handle);
        // The specific causes come before the general test below, which would report them all as a
        // NetworkError.
        if (result == CURLE_WRITE_ERROR && transfer.overCap) throw ImportError(CapMessage(url, options.maxBytes));
        if (result == CURLE_FILESIZE_EXCEEDED) throw ImportError(CapMessage(url, options.maxBytes));
        if (result == CURLE_ABORTED_BY_CALLBACK) ThrowStopped(url, transfer);
        if (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT) {
            throw ImportError(url + ": malformed URL");
        }
        if (result != CURLE_OK) throw NetworkError(url + ": " + curl_easy_strerror(result));

        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        // Curl reports CURLE_OK for an HTTP error status, so it must be tested here. The error
        // page's body has been received by then and is dropped with the Transfer.
        if (status >= 400) throw NetworkError(url + ": HTTP status " + std::to_string(status));
        if (status >= 300 && status < 400) {
            char* next = nullptr;
            // Curl gives the Location as an absolute URL. The string belongs to the handle, so it
            // is copied before the handle goes at the end of this turn.
            curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next);
            if (!next) throw NetworkError(url + ": HTTP status " + std::to_string(status) + " without a Location");
            const std::string target(next);
            const std::optional<Uri> parsed = Uri::ParseAbsolute(target);
            if (!parsed || !parsed->IsWebAddress()) {
                throw ImportError(url + ": redirect to " + target + " refused: not an http or https URL");
            }
            if (redirects >= MAX_REDIRECTS) {
                throw ImportError(url + ": more than " + std::to_string(MAX_REDIRECTS) + " redirects");
            }
            url = RequestUrl(*parsed);
            continue;
        }
        return transfer.body.Take();
    }
}

}  // namespace siteview
