// GpuTextureCache: uploading, scaling to the context's limit and freeing textures.
#include "render/GpuTextureCache.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/Texture.h"

namespace siteview {
namespace {

// Gives each pairing of texture and encoding its own GL texture, filled from the texture's RGBA
// bytes. Get passes the key and version to the shared cache, which calls Upload when the copy is
// new or stale; Upload picks the bytes to send and SetImage sends them and builds the mipmaps. A
// null texture gets a white pixel that lives as long as the cache. Making or filling a texture
// leaves it bound to the active texture unit, so callers should bind their own textures after Get.
void SetSampling(GLuint id) {
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Works on the texture bound to GL_TEXTURE_2D, so the caller binds first. It defines the storage
// anew each time, so a texture may change size between versions.
void SetImage(int width, int height, const uint8_t* rgba, TextureEncoding encoding = TextureEncoding::Linear) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With the sRGB format the GPU converts colours to linear when sampling; alpha is never
    // converted.
    const GLint format = encoding == TextureEncoding::Srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter reads mipmaps; without a full set the texture would be incomplete and
    // sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
}

// The picture resampled (nearest texel) to width x height.
std::vector<uint8_t> ScaleDown(const Texture& texture, int width, int height) {
    const std::vector<uint8_t>& source = texture.Pixels();
    std::vector<uint8_t> scaled(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // Multiplying before dividing keeps the fraction, and rounding down keeps the row inside
        // the picture: from 5000 rows to 4096, the last row, 4095, reads row 4998.
        const size_t sourceY = static_cast<size_t>(y) * static_cast<size_t>(texture.Height()) / static_cast<size_t>(height);
        for (int x = 0; x < width; ++x) {
            const size_t sourceX = static_cast<size_t>(x) * static_cast<size_t>(texture.Width()) / static_cast<size_t>(width);
            const size_t from = (sourceY * static_cast<size_t>(texture.Width()) + sourceX) * 4;
            const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        scaled.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return scaled;
}

// Filters and wrapping belong to the texture object, so setting them once covers every later
// upload.
void Make(GLuint& id) {
    glGenTextures(1, &id);
    SetSampling(id);
}

void Free(GLuint& id) { glDeleteTextures(1, &id); }

}  // namespace

GpuTextureCache::GpuTextureCache() : entries_(Make, Free) {
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize_);
    // Keeps the limit usable as a size even if the query gives nothing positive.
    maxSize_ = std::max(maxSize_, 1);
    const uint8_t white[4] = {255, 255, 255, 255};
    // Kept outside entries_, so Collect cannot free it; the destructor does.
    glGenTextures(1, &white_);
    SetSampling(white_);
    SetImage(1, 1, white);
}

GpuTextureCache::~GpuTextureCache() { glDeleteTextures(1, &white_); }

GLuint GpuTextureCache::Get(const std::shared_ptr<const Texture>& texture, TextureEncoding encoding) {
    if (texture == nullptr) return white_;
    // The encoding is part of the key, so a texture drawn both as colour and as data has two
    // copies, each with its own upload.
    return entries_.Get(Key{texture.get(), encoding}, texture, texture->Version(),
                        [&](GLuint id) { Upload(*texture, encoding, id); });
}

void GpuTextureCache::Upload(const Texture& texture, TextureEncoding encoding, GLuint id) {
    glBindTexture(GL_TEXTURE_2D, id);
    const int width = texture.Width();
    const int height = texture.Height();
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // GL would read width x height x 4 bytes whatever the vector holds, so a picture of the wrong
    // length is replaced by transparent black of the stated size.
    if (texture.Pixels().size() != expected) {
        const std::vector<uint8_t> blank(expected, 0);
        SetImage(width, height, blank.data(), encoding);
    } else if (width > maxSize_ || height > maxSize_) {
        // Each side is limited on its own: with a limit of 4096, 8192x1024 becomes 4096x1024.
        // Texture coordinates run from 0 to 1 across the picture, so it still covers the same
        // surface, only with less detail.
        const int fittedWidth = std::min(width, static_cast<int>(maxSize_));
        const int fittedHeight = std::min(height, static_cast<int>(maxSize_));
        const std::vector<uint8_t> scaled = ScaleDown(texture, fittedWidth, fittedHeight);
        SetImage(fittedWidth, fittedHeight, scaled.data(), encoding);
    } else {
        SetImage(width, height, texture.Pixels().data(), encoding);
    }
}

void GpuTextureCache::Collect() { entries_.Collect(); }

}  // namespace siteview
