// DataUri: the bytes a data URI carries ("data:[type][;base64],payload").
//
// The parser decodes the common base64 forms itself and hands the others to
// the importer's file callbacks, percent-decoded, with '+' turned into a
// space; so spaces in a base64 payload are read as '+'. This decodes every
// form without a loader: a data URI never reaches the network or the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace siteview {

bool IsDataUri(std::string_view text);

// The payload, or none when the URI is malformed (no comma, bad base64).
std::optional<std::vector<uint8_t>> DecodeDataUri(std::string_view uri);

}  // namespace siteview
