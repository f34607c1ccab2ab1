// GpuTextureCache: the GPU copies of textures, keyed by texture object, plus
// the plain white texture that stands in for "no texture".
//
// Uploads happen on first use and again only when the texture's Version
// changes; weak references never keep a texture alive, and Collect frees the
// copies of textures that are gone (the bookkeeping is GpuObjectCache's).
// Pictures larger than the context allows
// are scaled down (nearest texel) to fit. Internal to render/; used with its
// context current and destroyed before it.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <functional>
#include <memory>

#include "render/GpuObjectCache.h"

namespace siteview {

class Texture;

// How a texture's bytes are read: as they are, or sRGB-decoded to linear
// (colour pictures in the lit shading); each has its own GPU copy.
enum class TextureEncoding { Linear, Srgb };

class GpuTextureCache {
public:
    GpuTextureCache();
    ~GpuTextureCache();
    GpuTextureCache(const GpuTextureCache&) = delete;
    GpuTextureCache& operator=(const GpuTextureCache&) = delete;

    // The texture's GL name, uploaded first when new or stale; the white
    // texture for null.
    GLuint Get(const std::shared_ptr<const Texture>& texture, TextureEncoding encoding = TextureEncoding::Linear);
    // Frees the copies of textures that no longer exist.
    void Collect();

    size_t Size() const { return entries_.Size(); }
    // Uploads since the last call.
    int TakeUploadCount() { return entries_.TakeUploadCount(); }

private:
    struct Key {
        const Texture* texture;
        TextureEncoding encoding;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<const Texture*>()(key.texture) ^ static_cast<size_t>(key.encoding);
        }
    };

    void Upload(const Texture& texture, TextureEncoding encoding, GLuint id);

    // Each entry is the texture's GL name.
    GpuObjectCache<Texture, GLuint, Key, KeyHash> entries_;
    GLuint white_ = 0;
    GLint maxSize_ = 0;
};

}  // namespace siteview
