// TestPng: tiny PNG files made in code for the marker tests: one colour, any
// size, stored without compression (zlib "stored" blocks), so the fixture
// needs no encoder library.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace siteview::testing {

// The CRC-32 that PNG chunks use, taken bit by bit from the low end: it starts with all bits set
// and is inverted at the end.
inline uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    // Read as unsigned char, since a signed char above 127 would be extended with ones and spoil
    // the upper bits.
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        // The term in brackets is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

inline std::string Chunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum covers type and data.
    return BigEndian(static_cast<uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A width x height RGBA picture filled with one colour.
inline std::string MakePng(int width, int height, std::array<uint8_t, 4> rgba = {255, 0, 0, 255}) {
    // Each row is one filter byte and four bytes per pixel: a 4 x 3 picture gives 3 * 17 = 51
    // bytes.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < width; ++x) raw.append(reinterpret_cast<const char*>(rgba.data()), 4);
    }
    std::string zlib = "\x78\x01";
    size_t offset = 0;
    // The body runs at least once, so even an empty picture gets the final block that the stream
    // needs.
    do {
        // A stored block has a 16-bit length, so longer data is split into blocks of at most 65535
        // bytes.
        const size_t length = std::min<size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        zlib += static_cast<char>(last ? 1 : 0);
        // The length goes low byte first, followed by its complement in the same order, unlike the
        // big-endian numbers of PNG itself.
        zlib += static_cast<char>(length & 0xFF);
        zlib += static_cast<char>(length >> 8);
        zlib += static_cast<char>(~length & 0xFF);
        zlib += static_cast<char>((~length >> 8) & 0xFF);
        zlib += raw.substr(offset, length);
        offset += length;
    } while (offset < raw.size());
    // Adler-32 over the uncompressed bytes, which closes the zlib stream.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    zlib += BigEndian((b << 16) | a);
    // The length of 5 is given because the literal contains zero bytes and would otherwise end at
    // the first one.
    const std::string header = BigEndian(static_cast<uint32_t>(width)) + BigEndian(static_cast<uint32_t>(height)) +
                               std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", zlib) + Chunk("IEND", "");
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line-end bytes as they are. The stream is a temporary, so the file is
    // closed before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace siteview::testing
