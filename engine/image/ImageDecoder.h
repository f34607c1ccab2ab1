// ImageDecoder: PNG and JPEG bytes into an RGBA8 picture, rows bottom to top.
//
// Decoding never trusts the data: a header claiming more than the limits is
// refused before the picture is allocated, and truncated or corrupt data
// gives an empty result. The codec libraries stay private to the .cpp; the
// Texture that shows the picture lives in engine/graphics.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace siteview {

struct ImageLimits {
    int maxWidth = 8192;
    int maxHeight = 8192;
};

enum class ImageFormat { Unknown, Png, Jpeg };

// Why a picture gave nothing. TooLarge is decided from the header alone,
// before the picture (or any row of it) is allocated.
enum class ImageError { None, UnknownFormat, TooLarge, Corrupt, OutOfMemory };

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 the bottom row
    ImageError error = ImageError::None;

    bool Empty() const { return rgba.empty(); }
};

// The format that the leading bytes announce.
ImageFormat DetectImageFormat(std::span<const uint8_t> encoded);

// Decodes a PNG or JPEG picture; empty (size 0, with the reason) when the
// format is unknown, the data is truncated or broken, the picture is larger
// than the limits in either direction, or memory ran out. Never throws. A JPEG that the codec can only
// decode with warnings (missing data, bad markers) counts as broken.
DecodedImage DecodeImage(std::span<const uint8_t> encoded, const ImageLimits& limits = {});
DecodedImage DecodePng(std::span<const uint8_t> encoded, const ImageLimits& limits = {});
DecodedImage DecodeJpeg(std::span<const uint8_t> encoded, const ImageLimits& limits = {});

}  // namespace siteview
