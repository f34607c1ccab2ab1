// ShadowMap: the sun's depth texture and the framebuffer that renders it,
// sized on demand. Sampled with filtered depth comparisons (the four nearest
// texels compared, then weighed bilinearly), so one read gives a smoothed
// edge. Internal to render/; made, used and destroyed with its context current.
#pragma once

#include <GLES3/gl3.h>

namespace siteview {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map's framebuffer at size x size texels (made or remade when
    // the size changes), sets the viewport and clears the depth. False, with
    // nothing bound, when the driver cannot make it.
    bool Begin(int size);
    GLuint Texture() const { return texture_; }

private:
    void Release();

    GLuint framebuffer_ = 0;
    GLuint texture_ = 0;
    int size_ = 0;
    bool complete_ = false;
};

}  // namespace siteview
