// DataUri: header split, then the base64 decoder or percent-decoding.
#include "importer/DataUri.h"

#include <atomic>
#include <cctype>
#include <string>

#include "importer/Base64.h"
#include "importer/ParallelFor.h"
#include "importer/Uri.h"

namespace siteview {
namespace {

// Text decoded by each thread at a time: a multiple of four characters.
constexpr size_t CHUNK_CHARACTERS = size_t{4} << 20;

// Decodes the payload in chunks on up to `threads` threads. Every chunk but
// the last is whole groups of four characters, where padding has no place.
std::optional<LoadedBytes> DecodeBase64Payload(std::string_view payload, size_t threads) {
    std::string unescaped;
    if (payload.find('%') != std::string_view::npos) {
        unescaped = PercentDecode(payload);
        payload = unescaped;
    }
    const std::optional<size_t> size = Base64DecodedSize(payload);
    if (!size) return std::nullopt;
    LoadedBytes bytes = LoadedBytes::Uninitialised(*size);
    const size_t chunks = payload.empty() ? 1 : (payload.size() + CHUNK_CHARACTERS - 1) / CHUNK_CHARACTERS;
    std::atomic<bool> valid = true;
    ParallelFor(chunks, threads, [&](size_t chunk) {
        const std::string_view text = payload.substr(chunk * CHUNK_CHARACTERS, CHUNK_CHARACTERS);
        const bool last = chunk + 1 == chunks;
        if ((!last && text.back() == '=') || !DecodeBase64(text, bytes.data() + chunk * (CHUNK_CHARACTERS / 4 * 3)))
            valid = false;
    });
    if (!valid) return std::nullopt;
    return bytes;
}

}  // namespace

bool IsDataUri(std::string_view text) {
    constexpr std::string_view PREFIX = "data:";
    if (text.size() < PREFIX.size()) return false;
    for (size_t i = 0; i < PREFIX.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != PREFIX[i]) return false;
    }
    return true;
}

uint64_t DataUriDecodedBound(std::string_view uri) {
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return 0;
    const uint64_t payload = uri.size() - comma - 1;
    return uri.substr(0, comma).ends_with(";base64") ? payload / 4 * 3 + 2 : payload;
}

std::optional<LoadedBytes> DecodeDataUri(std::string_view uri, size_t threads) {
    if (!IsDataUri(uri)) return std::nullopt;
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view header = uri.substr(0, comma);
    const std::string_view payload = uri.substr(comma + 1);
    if (header.ends_with(";base64")) return DecodeBase64Payload(payload, threads);
    const std::string text = PercentDecode(payload);
    return LoadedBytes(std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace siteview
