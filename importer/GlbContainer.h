// GlbContainer: the framing of a binary glTF file, checked before the parser
// sees it. The chunks it returns point into the file's bytes.
//
// A binary file is a 12-byte header (magic "glTF", version 2, total length)
// followed by chunks of 8-byte header and data: first the JSON chunk, then an
// optional BIN chunk; chunks of other types are skipped, and so are bytes after
// the length the header declares. Every length is checked against the bytes
// that are really there, so a lying header or a truncated file is refused here
// and nothing downstream reads past the data.
#pragma once

#include <cstdint>
#include <span>

namespace siteview {

struct GlbChunks {
    std::span<const uint8_t> json;
    std::span<const uint8_t> bin;
    bool hasBin = false;
};

// Whether the bytes start with the binary glTF magic.
bool IsGlb(std::span<const uint8_t> bytes);

// The chunks of a binary file; throws ImportError on broken framing.
GlbChunks SplitGlb(std::span<const uint8_t> bytes);

}  // namespace siteview
