// DataUri: the bytes a data URI carries ("data:[type][;base64],payload").
//
// A base64 payload decodes straight into the returned buffer (see Base64 for
// what it accepts); any other payload is its percent-decoded text. A data URI
// never reaches the network or the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "importer/LoadedBytes.h"

namespace siteview {

bool IsDataUri(std::string_view text);

// At least the number of bytes the payload decodes to, known without decoding.
uint64_t DataUriDecodedBound(std::string_view uri);

// The payload, or none when the URI is malformed (no comma, bad base64). A
// long base64 payload decodes on up to `threads` threads.
std::optional<LoadedBytes> DecodeDataUri(std::string_view uri, size_t threads = 1);

}  // namespace siteview
