// Texture: size clamping, pixel replacement and image loading.
#include "engine/graphics/Texture.h"

#include <algorithm>

#include "engine/math/MathUtil.h"

namespace siteview {
namespace {

// Keeps an RGBA picture whose buffer holds four bytes per pixel of its size. Raw pixels are fitted
// to the clamped size, encoded ones pass through DecodeImage, and both routes raise version_.
int ClampSize(int size) { return Clamp(size, 1, Texture::MAX_TEXTURE_SIZE); }

size_t ByteCount(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height) * 4; }

}  // namespace

Texture::Texture(int width, int height)
    : width_(ClampSize(width)), height_(ClampSize(height)), pixels_(ByteCount(width_, height_), 0) {}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    width_ = ClampSize(width);
    height_ = ClampSize(height);
    rgba.resize(ByteCount(width_, height_), 0);
    pixels_ = std::move(rgba);
    ++version_;
}

bool Texture::LoadImage(std::span<const uint8_t> encoded, const ImageLimits& limits) {
    // A caller's limit of 20000 becomes 8192 here, so the decoded size needs no clamping below.
    const ImageLimits capped{std::min(limits.maxWidth, MAX_TEXTURE_SIZE), std::min(limits.maxHeight, MAX_TEXTURE_SIZE)};
    DecodedImage image = DecodeImage(encoded, capped);
    // Raised before the outcome is known, because a failed load blanks the pixels too.
    ++version_;
    if (image.Empty()) {
        std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
        return false;
    }
    width_ = image.width;
    height_ = image.height;
    pixels_ = std::move(image.rgba);
    return true;
}

}  // namespace siteview
