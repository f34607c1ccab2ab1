// AndroidSurfaceContext: EGL display, GLES 3 context and window surfaces.
#include "render/AndroidSurfaceContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <android/native_window.h>

#include <string>

#include "engine/log/Log.h"

namespace siteview {
namespace {

// 4x multisampled first, then without.
EGLConfig ChooseConfig(EGLDisplay display) {
    // Keeps one EGL display, config and context for the object's whole life and attaches at most
    // one window surface at a time. Create sets them up in that order, each step using the one
    // before; SetWindow then replaces only the surface, so GL objects in the context survive. The
    // surface and the window reference are held and dropped as a pair. Teardown runs backwards:
    // surface, context, display.
    for (const EGLint samples : {4, 0}) {
        // Sizes and sample counts are minimums in EGL, so the second pass, asking for 0, accepts
        // configs that the first turned down.
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR,
                                     EGL_SURFACE_TYPE, EGL_WINDOW_BIT,
                                     EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                     EGL_DEPTH_SIZE, 24,
                                     EGL_SAMPLE_BUFFERS, samples > 0 ? 1 : 0, EGL_SAMPLES, samples,
                                     EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count has to be tested as
        // well.
        if (eglChooseConfig(display, attributes, &config, 1, &count) == EGL_TRUE && count > 0) return config;
    }
    return nullptr;
}

}  // namespace

struct AndroidSurfaceContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    ANativeWindow* window = nullptr;

    void ReleaseSurface() {
        // The surface stands for the pair: without one there is no window reference to give back,
        // and a repeated call does nothing.
        if (surface == EGL_NO_SURFACE) return;
        // EGL puts off destroying a surface that is still current, so it is unbound first. The
        // context itself is kept.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroySurface(display, surface);
        surface = EGL_NO_SURFACE;
        ANativeWindow_release(window);
        window = nullptr;
    }

    int Query(EGLint attribute) const {
        EGLint value = 0;
        if (surface == EGL_NO_SURFACE || eglQuerySurface(display, surface, attribute, &value) != EGL_TRUE) return 0;
        return value;
    }
};

std::unique_ptr<AndroidSurfaceContext> AndroidSurfaceContext::Create(ANativeWindow* window) {
    auto state = std::make_unique<State>();
    state->display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (state->display == EGL_NO_DISPLAY || eglInitialize(state->display, nullptr, nullptr) != EGL_TRUE) {
        Log::Warning("render: no GL context: the EGL display does not initialise");
        return nullptr;
    }
    // eglCreateContext makes a context for the API bound on this thread, so this must come before
    // it.
    eglBindAPI(EGL_OPENGL_ES_API);
    state->config = ChooseConfig(state->display);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
    if (state->config != nullptr) {
        state->context = eglCreateContext(state->display, state->config, EGL_NO_CONTEXT, contextAttributes);
    }
    if (state->context == EGL_NO_CONTEXT) {
        // State has no destructor that cleans up, so the display is closed here before it is
        // dropped. A missing config ends here too, with the context never created.
        eglTerminate(state->display);
        Log::Warning("render: no GL context: the device offers no OpenGL ES 3 context");
        return nullptr;
    }
    auto created = std::unique_ptr<AndroidSurfaceContext>(new AndroidSurfaceContext(std::move(state)));
    // If no surface can be made for the window, the context is still returned, and HasSurface is
    // false.
    if (window != nullptr) created->SetWindow(window);
    return created;
}

AndroidSurfaceContext::AndroidSurfaceContext(std::unique_ptr<State> state) : state_(std::move(state)) {}

AndroidSurfaceContext::~AndroidSurfaceContext() {
    state_->ReleaseSurface();
    // Needed when no surface is attached: ReleaseSurface then returns early, though the context
    // may still be current, and EGL puts off destroying a current context.
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(state_->display, state_->context);
    eglTerminate(state_->display);
    eglReleaseThread();
}

bool AndroidSurfaceContext::SetWindow(ANativeWindow* window) {
    // The old surface goes first, even for the same window, because a native window can carry only
    // one EGL surface at a time.
    state_->ReleaseSurface();
    if (window == nullptr) return true;
    state_->surface = eglCreateWindowSurface(state_->display, state_->config, window, nullptr);
    if (state_->surface == EGL_NO_SURFACE) {
        Log::Warning("render: no surface for the host's window (EGL error " + std::to_string(eglGetError()) + ")");
        return false;
    }
    // Acquired only once the surface exists, so the failure path above has no reference to
    // release.
    ANativeWindow_acquire(window);
    state_->window = window;
    return MakeCurrent();
}

bool AndroidSurfaceContext::HasSurface() const { return state_->surface != EGL_NO_SURFACE; }

bool AndroidSurfaceContext::MakeCurrent() {
    // With no surface attached, this succeeds only where EGL supports contexts without a surface.
    return eglMakeCurrent(state_->display, state_->surface, state_->surface, state_->context) == EGL_TRUE;
}

AndroidSurfaceContext::SwapResult AndroidSurfaceContext::SwapBuffers() {
    if (state_->surface == EGL_NO_SURFACE) return SwapResult::NoSurface;
    if (eglSwapBuffers(state_->display, state_->surface) == EGL_TRUE) return SwapResult::Shown;
    // eglGetError reports the latest EGL call on this thread, so no other may come between it and
    // the swap. Errors other than a lost context all come back as NoSurface.
    return eglGetError() == EGL_CONTEXT_LOST ? SwapResult::ContextLost : SwapResult::NoSurface;
}

int AndroidSurfaceContext::Width() const { return state_->Query(EGL_WIDTH); }

int AndroidSurfaceContext::Height() const { return state_->Query(EGL_HEIGHT); }

}  // namespace siteview
