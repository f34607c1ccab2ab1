// GlbContainer: header and chunk checks.
#include "importer/GlbContainer.h"

#include <string>

#include "importer/ImportError.h"

namespace siteview {
namespace {

// Checks the framing of a binary glTF byte range and cuts it into chunk views without copying.
// SplitGlb checks the header, narrows the range to the declared length, then walks the chunks with
// one running offset. Each bound is tested before the read that relies on it, because ReadUint32
// tests none.
constexpr uint32_t GLB_MAGIC = 0x46546C67;  // "glTF"
constexpr uint32_t GLB_VERSION = 2;
constexpr uint32_t CHUNK_JSON = 0x4E4F534A;
constexpr uint32_t CHUNK_BIN = 0x004E4942;
constexpr size_t HEADER_BYTES = 12;
constexpr size_t CHUNK_HEADER_BYTES = 8;

// Assembles a little-endian value whatever the host's byte order: 67 6C 54 46 gives 0x46546C67.
// The caller must ensure that offset + 4 bytes exist. The casts come before the shifts, since a
// promoted byte shifted by 24 could reach int's sign bit.
uint32_t ReadUint32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace

bool IsGlb(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && ReadUint32(bytes, 0) == GLB_MAGIC; }

GlbChunks SplitGlb(std::span<const uint8_t> bytes) {
    if (bytes.size() < HEADER_BYTES) throw ImportError("the binary glTF header is truncated");
    if (ReadUint32(bytes, 0) != GLB_MAGIC) throw ImportError("not a binary glTF file");
    const uint32_t version = ReadUint32(bytes, 4);
    if (version != GLB_VERSION)
        throw ImportError("binary glTF version " + std::to_string(version) + " is not supported");
    const uint32_t length = ReadUint32(bytes, 8);
    // The upper bound is also what first() below requires.
    if (length > bytes.size() || length < HEADER_BYTES) {
        throw ImportError("the binary glTF header gives a length of " + std::to_string(length) +
                          " bytes, but the file has " + std::to_string(bytes.size()));
    }
    // Whatever follows the declared length is not part of the file.
    bytes = bytes.first(length);

    GlbChunks chunks;
    bool haveJson = false;
    bool haveBin = false;
    int chunkCount = 0;
    size_t offset = HEADER_BYTES;
    while (offset < bytes.size()) {
        if (bytes.size() - offset < CHUNK_HEADER_BYTES) throw ImportError("a binary glTF chunk header is truncated");
        const uint32_t chunkLength = ReadUint32(bytes, offset);
        const uint32_t chunkType = ReadUint32(bytes, offset + 4);
        offset += CHUNK_HEADER_BYTES;
        // Comparing with the remainder avoids a sum that could wrap. In a 100-byte file, the first
        // chunk's data starts at 20 and may take at most 80 bytes.
        if (chunkLength > bytes.size() - offset) throw ImportError("a binary glTF chunk runs past the end of the file");
        const std::span<const uint8_t> data = bytes.subspan(offset, chunkLength);
        offset += chunkLength;
        ++chunkCount;

        if (chunkCount == 1 && chunkType != CHUNK_JSON) throw ImportError("the first binary glTF chunk is not JSON");
        if (chunkType == CHUNK_JSON) {
            if (haveJson) throw ImportError("the binary glTF file has a second JSON chunk");
            if (data.empty()) throw ImportError("the binary glTF JSON chunk is empty");
            chunks.json = data;
            haveJson = true;
        } else if (chunkType == CHUNK_BIN) {
            if (haveBin) throw ImportError("the binary glTF file has a second BIN chunk");
            chunks.bin = data;
            // An empty BIN chunk is accepted, so hasBin, not the span's size, tells it from an
            // absent one.
            chunks.hasBin = haveBin = true;
        }
    }
    // Reached only when the declared length is exactly 12, as a first chunk of another type has
    // already thrown.
    if (!haveJson) throw ImportError("the binary glTF file has no JSON chunk");
    return chunks;
}

}  // namespace siteview
