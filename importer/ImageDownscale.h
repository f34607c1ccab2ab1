// ImageDownscale: the picture sizes an import may hold, read and enforced
// beside the decoder.
//
// ReadImageSize reads a PNG's or JPEG's width and height from its header, so
// the memory a picture will take can be counted before it is decoded.
// FitWithin halves a decoded picture, averaging each 2 x 2 block, until
// neither side passes the largest texture size the device uploads.
#pragma once

#include <optional>
#include <span>

#include "engine/image/ImageDecoder.h"

namespace siteview {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// The size the header declares, or none when the header is not one the
// reader knows or is cut short.
std::optional<ImageSize> ReadImageSize(std::span<const uint8_t> encoded);

// The picture, halved as often as it takes for both sides to be at most
// maxSize (at least 1).
DecodedImage FitWithin(DecodedImage image, int maxSize);

}  // namespace siteview
