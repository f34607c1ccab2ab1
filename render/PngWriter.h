// PngWriter: encodes RGBA8 pictures as PNG files.
//
// Input pictures are in GL order (row 0 at the bottom, as engine Textures and
// EglHeadlessContext::ReadPixels give them); the file's first row is the top.
// Encoding only; decoding is the engine's (Texture::LoadImage). libspng stays
// inside the .cpp file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace siteview {

class PngWriter {
public:
    // The PNG bytes, or nothing (and one error line) when width or height is
    // not positive, rgba is not width * height * 4 bytes, or encoding fails.
    static std::optional<std::vector<uint8_t>> Encode(int width, int height, std::span<const uint8_t> rgba);
    // Encodes and writes the file; false (and one error line) on failure.
    static bool Write(const std::string& path, int width, int height, std::span<const uint8_t> rgba);
};

}  // namespace siteview
