// Texture: an RGBA8 picture held in memory, with a version number that a
// rendering backend compares to know when its uploaded copy is stale.
//
// Row 0 is the BOTTOM row (GL order): uv (0,0) is the bottom-left texel.
// This is plain data; decoding is done by engine/image/ImageDecoder, and the
// GPU copy belongs to the backend.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/image/ImageDecoder.h"

namespace siteview {

class Texture {
public:
    static constexpr int MAX_TEXTURE_SIZE = 8192;

    // A transparent black picture; sizes are clamped to [1, MAX_TEXTURE_SIZE].
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Width * Height * 4 bytes, rows bottom to top.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    // Replaces size and contents. Sizes are clamped as in the constructor;
    // rgba is cut or padded with transparent black to the clamped size.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);

    // Decodes PNG or JPEG bytes and takes the picture's size. On failure
    // (including a picture larger than the limits or than MAX_TEXTURE_SIZE)
    // the texture keeps its size, becomes blank (transparent) and false is
    // returned. Never throws.
    bool LoadImage(std::span<const uint8_t> encoded, const ImageLimits& limits = {});

    // Changes whenever pixels or size change.
    uint64_t Version() const { return version_; }

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

}  // namespace siteview
