// EglHeadlessContext: a GLES 3 context with no display or window, drawing
// into an offscreen framebuffer that is read back as RGBA8 pixels.
//
// It uses Mesa's surfaceless EGL platform (the software rasterizer is
// enough). The framebuffer is multisampled (4x) where the context offers it
// and resolved before reading. Pixels come back with row 0 at the bottom (GL
// order, as engine Textures store them). One context per thread; the EGL
// display is shared by all contexts of the process and stays initialised
// until it exits. The EGL and GL types stay inside the .cpp file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace siteview {

class EglHeadlessContext {
public:
    // Null, with one warning line saying why, when no EGL display or GLES 3
    // context can be had. The context is current on return. Sizes are
    // clamped to [1, MaxSize()].
    static std::unique_ptr<EglHeadlessContext> Create(int width, int height);
    ~EglHeadlessContext();
    EglHeadlessContext(const EglHeadlessContext&) = delete;
    EglHeadlessContext& operator=(const EglHeadlessContext&) = delete;

    // Makes the context current with its framebuffer bound for drawing.
    void MakeCurrent();
    // Reallocates the framebuffer (contents undefined until drawn); sizes
    // clamped as in Create. Leaves the context current.
    void Resize(int width, int height);

    int Width() const;
    int Height() const;
    // 4 with multisampling, 0 without.
    int Samples() const;
    // The largest side the framebuffer can have.
    int MaxSize() const;

    // Waits until everything drawn so far is in the framebuffer.
    void Finish();

    // The drawn picture: Width() * Height() * 4 bytes, row 0 at the bottom.
    std::vector<uint8_t> ReadPixels();

private:
    struct State;

    explicit EglHeadlessContext(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace siteview
