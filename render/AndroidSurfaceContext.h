// AndroidSurfaceContext: a GLES 3 context drawing into an Android window
// surface, for the JNI host. Built only for Android.
//
// The context outlives its surfaces: when the host's surface is destroyed
// (the app goes to the background) the context stays, with the renderer's
// uploads, and a new surface is attached when the host gives one. If the
// context itself is lost, SwapBuffers says so and the host makes a new
// context and renderer. The window is the host's; this holds a reference on
// it while attached. EGL types stay inside the .cpp file.
#pragma once

#include <memory>

struct ANativeWindow;

namespace siteview {

class AndroidSurfaceContext {
public:
    enum class SwapResult { Shown, NoSurface, ContextLost };

    // Null, with one warning line saying why, when no GLES 3 context can be
    // had. With a window, its surface is current on return.
    static std::unique_ptr<AndroidSurfaceContext> Create(ANativeWindow* window);
    ~AndroidSurfaceContext();
    AndroidSurfaceContext(const AndroidSurfaceContext&) = delete;
    AndroidSurfaceContext& operator=(const AndroidSurfaceContext&) = delete;

    // Draws into window's surface from now on; null lets the surface go.
    // False, with one warning line, when no surface can be made for window.
    bool SetWindow(ANativeWindow* window);
    bool HasSurface() const;
    // Makes the context current on its surface (or with none while it has
    // no surface); false when that fails.
    bool MakeCurrent();
    SwapResult SwapBuffers();

    // The surface's size in pixels; 0 without a surface.
    int Width() const;
    int Height() const;

private:
    struct State;

    explicit AndroidSurfaceContext(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace siteview
