// ImageDownscale: header probes for PNG (IHDR) and JPEG (the first frame
// marker), and a box-filter halving that clamps at odd edges.
#include "importer/ImageDownscale.h"

#include <algorithm>
#include <cstdint>

namespace siteview {
namespace {

// Bytes are widened to unsigned before shifting, because a top byte of 0x80 or more would overflow
// a signed int. The caller must ensure that four bytes are readable.
uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

uint32_t BigEndian16(const uint8_t* bytes) { return uint32_t{bytes[0]} << 8 | bytes[1]; }

std::optional<ImageSize> PngSize(std::span<const uint8_t> png) {
    // Signature (8), IHDR length and type (8), then width and height.
    if (png.size() < 24) return std::nullopt;
    const uint32_t width = BigEndian32(png.data() + 16);
    const uint32_t height = BigEndian32(png.data() + 20);
    // The upper bound keeps the casts to int from changing the value.
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

bool IsFrameMarker(uint8_t marker) {
    // SOF0 to SOF15, without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks from marker to marker until a frame header gives the size, without touching compressed
// data. Running out of bytes first yields none.
std::optional<ImageSize> JpegSize(std::span<const uint8_t> jpeg) {
    size_t at = 2;  // after SOI
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) return std::nullopt;
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone with no length field, so reading one here would misplace every
        // later step.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        const uint32_t length = BigEndian16(jpeg.data() + at + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2) return std::nullopt;
        if (IsFrameMarker(marker)) {
            // length (2), precision (1), height (2), width (2)
            if (at + 9 > jpeg.size()) return std::nullopt;
            const uint32_t height = BigEndian16(jpeg.data() + at + 5);
            const uint32_t width = BigEndian16(jpeg.data() + at + 7);
            if (width == 0 || height == 0) return std::nullopt;
            return ImageSize{static_cast<int>(width), static_cast<int>(height)};
        }
        // The length excludes the marker's two bytes: at 2 with length 16, the next marker is at
        // 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// Sides round up, so 5 x 3 becomes 3 x 2 and no edge texel is dropped.
DecodedImage Halve(const DecodedImage& image) {
    DecodedImage half;
    half.width = std::max(1, (image.width + 1) / 2);
    half.height = std::max(1, (image.height + 1) / 2);
    half.rgba.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height) * 4);
    const auto texel = [&](int x, int y, int channel) -> uint32_t {
        // With width 5, the last output column asks for columns 4 and 5; 5 clamps to 4, so the
        // edge is averaged with itself.
        x = std::min(x, image.width - 1);
        y = std::min(y, image.height - 1);
        return image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4 +
                          static_cast<size_t>(channel)];
    };
    uint8_t* out = half.rgba.data();
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                // Adding 2 before dividing by 4 rounds to nearest, and four 255s still give 255.
                const uint32_t sum = texel(2 * x, 2 * y, channel) + texel(2 * x + 1, 2 * y, channel) +
                                     texel(2 * x, 2 * y + 1, channel) + texel(2 * x + 1, 2 * y + 1, channel);
                *out++ = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

}  // namespace

std::optional<ImageSize> ReadImageSize(std::span<const uint8_t> encoded) {
    // The probes don't check the signature themselves, so they rely on this choice.
    switch (DetectImageFormat(encoded)) {
        case ImageFormat::Png: return PngSize(encoded);
        case ImageFormat::Jpeg: return JpegSize(encoded);
        default: return std::nullopt;
    }
}

DecodedImage FitWithin(DecodedImage image, int maxSize) {
    // A 1 x 1 picture halves to itself, so a limit below 1 would never end the loop. Both sides
    // halve together: 5000 x 3000 under 2048 becomes 2500 x 1500, then 1250 x 750.
    maxSize = std::max(maxSize, 1);
    while (!image.Empty() && (image.width > maxSize || image.height > maxSize)) image = Halve(image);
    return image;
}

}  // namespace siteview
