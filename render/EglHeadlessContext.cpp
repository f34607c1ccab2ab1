// EglHeadlessContext: surfaceless EGL display, GLES 3 context, offscreen
// multisampled framebuffer and read-back.
#include "render/EglHeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"

namespace siteview {
namespace {

// Makes a GLES 3 context that needs no window and manages the framebuffers it draws into. Create
// takes the process-wide display, creates a context on it and makes that current before allocating
// framebuffers, because GL calls need a current context. Drawing goes to the draw framebuffer;
// ReadPixels resolves it into a single-sampled one when the two differ and copies the pixels from
// there. The public methods that issue GL calls make their own context current first, so several
// contexts can take turns on a thread.
constexpr GLsizei WANTED_SAMPLES = 4;

// Matches whole words in the space-separated list. A bare strstr would also accept a longer name
// that merely begins with the wanted one: looking for EGL_KHR_image in "EGL_KHR_image_base" finds
// '_' after the match, so the search moves on. A null list counts as empty.
bool HasExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + length, name)) {
        // The start of the list is tested first, so at[-1] is never read before the string begins.
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

// The surfaceless display of the process, or EGL_NO_DISPLAY with the reason
// in why. An EGL display is shared by everything in the process that asks for
// it, so terminating it would end every other context; and Mesa's driver,
// unloaded by eglTerminate, leaves an allocation behind. The display is
// therefore initialised once and kept until the process ends.
EGLDisplay SurfacelessDisplay(std::string& why) {
    struct Initialised {
        EGLDisplay display = EGL_NO_DISPLAY;
        std::string failure;
    };
    // A function-local static is initialised once even when threads arrive together; the others
    // wait. A failure is kept as well, so later calls report the same reason without trying again.
    static const Initialised shared = [] {
        Initialised result;
        // Asking with EGL_NO_DISPLAY returns the extensions of the library itself, before any
        // display exists. A library that cannot answer returns null, which HasExtension treats as
        // not offered.
        if (!HasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
            result.failure = "the EGL library offers no surfaceless platform";
            return result;
        }
        EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
            result.failure = "the surfaceless EGL display does not initialise";
            return result;
        }
        result.display = display;
        return result;
    }();
    why = shared.failure;
    return shared.display;
}

EGLContext CreateGles3Context(EGLDisplay display, std::string& why) {
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        why = "the EGL display cannot make a context current without a surface";
        return EGL_NO_CONTEXT;
    }
    // eglCreateContext creates a context for the API bound on the calling thread, so the binding
    // has to come first.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        why = "the EGL display offers no OpenGL ES";
        return EGL_NO_CONTEXT;
    }
    // No surface type: drawing goes to framebuffer objects only.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig can succeed and still match nothing, hence the separate check of the count.
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1) {
        why = "the EGL display has no OpenGL ES 3 configuration";
        return EGL_NO_CONTEXT;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) why = "no OpenGL ES 3 context can be created";
    return context;
}

}  // namespace

// Holds the EGL handles and the GL names but has no destructor that frees them:
// ~EglHeadlessContext does that, with the context current. A name of 0 means not allocated.
struct EglHeadlessContext::State {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    int width = 1;
    int height = 1;
    int samples = 0;
    // Stays 1 until Create has asked the driver, which must happen before AllocateFramebuffers
    // clamps sizes to it.
    int maxSize = 1;
    // Drawn into; the same as the resolve framebuffer without multisampling.
    GLuint drawFramebuffer = 0;
    GLuint drawColor = 0;
    GLuint drawDepth = 0;
    GLuint resolveFramebuffer = 0;
    GLuint resolveColor = 0;

    // Without multisampling the draw and resolve names are equal, so the comparisons keep each
    // object from being deleted twice. GL ignores the name 0, and the names are zeroed at the end,
    // so this also works on an empty or half-built state and when called again.
    void DeleteFramebuffers() {
        if (drawFramebuffer != resolveFramebuffer) glDeleteFramebuffers(1, &drawFramebuffer);
        glDeleteFramebuffers(1, &resolveFramebuffer);
        if (drawColor != resolveColor) glDeleteRenderbuffers(1, &drawColor);
        glDeleteRenderbuffers(1, &resolveColor);
        glDeleteRenderbuffers(1, &drawDepth);
        drawFramebuffer = drawColor = drawDepth = resolveFramebuffer = resolveColor = 0;
    }

    // A sample count of 0 allocates ordinary single-sampled storage, so one call serves both
    // kinds.
    static GLuint Renderbuffer(GLsizei sampleCount, GLenum format, GLsizei w, GLsizei h) {
        GLuint id = 0;
        glGenRenderbuffers(1, &id);
        glBindRenderbuffer(GL_RENDERBUFFER, id);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format, w, h);
        return id;
    }

    // Builds the framebuffers with sampleCount samples (0: single-sampled);
    // false when they are not complete.
    bool BuildFramebuffers(GLsizei sampleCount) {
        glGenFramebuffers(1, &resolveFramebuffer);
        resolveColor = Renderbuffer(0, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
        if (sampleCount > 0) {
            glGenFramebuffers(1, &drawFramebuffer);
            drawColor = Renderbuffer(sampleCount, GL_RGBA8, width, height);
            glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor);
        } else {
            drawFramebuffer = resolveFramebuffer;
            drawColor = resolveColor;
        }
        // The framebuffer used for drawing is the one bound here in both branches. Its depth
        // buffer takes the same sample count as its colour buffer, since mixed counts would make
        // it incomplete.
        drawDepth = Renderbuffer(sampleCount, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        // The resolve framebuffer is checked as well; without multisampling this is the same
        // object again.
        return complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // Multisampled where possible, single-sampled otherwise.
    bool AllocateFramebuffers(int w, int h) {
        // The old buffers are freed before the new ones are made, so the previous picture is gone
        // even when this returns false.
        DeleteFramebuffers();
        width = std::clamp(w, 1, maxSize);
        height = std::clamp(h, 1, maxSize);
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // Either exactly 4 samples or none: a limit of 8 gives 4, a limit of 2 gives 0.
        samples = maxSamples >= WANTED_SAMPLES ? WANTED_SAMPLES : 0;
        if (samples > 0 && !BuildFramebuffers(samples)) {
            DeleteFramebuffers();
            samples = 0;
        }
        // Reached both when multisampling is not offered and when its framebuffer turned out
        // incomplete, so false means that even the single-sampled one failed.
        if (samples == 0 && !BuildFramebuffers(0)) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
        // The viewport does not follow the framebuffer's size, so it is set after every
        // allocation.
        glViewport(0, 0, width, height);
        return true;
    }
};

std::unique_ptr<EglHeadlessContext> EglHeadlessContext::Create(int width, int height) {
    std::string why;
    auto state = std::make_unique<State>();
    state->display = SurfacelessDisplay(why);
    if (state->display == EGL_NO_DISPLAY) {
        Log::Warning("render: no headless GL context: " + why);
        return nullptr;
    }
    state->context = CreateGles3Context(state->display, why);
    if (state->context != EGL_NO_CONTEXT &&
        eglMakeCurrent(state->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state->context) != EGL_TRUE) {
        why = "the OpenGL ES 3 context cannot be made current";
        // No EglHeadlessContext owns the state yet, so its destructor cannot clean up and the
        // context is destroyed by hand.
        eglDestroyContext(state->display, state->context);
        state->context = EGL_NO_CONTEXT;
    }
    if (state->context == EGL_NO_CONTEXT) {
        Log::Warning("render: no headless GL context: " + why);
        return nullptr;
    }
    GLint maxRenderbuffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    // The smaller of the driver's limit and the engine's texture limit, and at least 1.
    state->maxSize = std::clamp(static_cast<int>(maxRenderbuffer), 1, Texture::MAX_TEXTURE_SIZE);
    // From here on the destructor releases the context and buffers, including on the failure
    // return below.
    auto created = std::unique_ptr<EglHeadlessContext>(new EglHeadlessContext(std::move(state)));
    if (!created->state_->AllocateFramebuffers(width, height)) {
        Log::Warning("render: no headless GL context: its framebuffer cannot be made");
        return nullptr;
    }
    return created;
}

EglHeadlessContext::EglHeadlessContext(std::unique_ptr<State> state) : state_(std::move(state)) {}

EglHeadlessContext::~EglHeadlessContext() {
    // The GL names belong to this context, so it must be current while they are deleted. It is
    // then released before eglDestroyContext, which would otherwise put off the destruction while
    // the context is current.
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context);
    state_->DeleteFramebuffers();
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(state_->display, state_->context);
    // Afterwards no context is current on this thread, so another one needs its MakeCurrent before
    // it is drawn with.
    eglReleaseThread();
}

void EglHeadlessContext::MakeCurrent() {
    eglMakeCurrent(state_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, state_->context);
    glBindFramebuffer(GL_FRAMEBUFFER, state_->drawFramebuffer);
}

void EglHeadlessContext::Resize(int width, int height) {
    MakeCurrent();
    const int clampedWidth = std::clamp(width, 1, state_->maxSize);
    const int clampedHeight = std::clamp(height, 1, state_->maxSize);
    // Clamped sizes are compared, so asking for 5000 when the limit and the present side are both
    // 4096 reallocates nothing. The picture is kept in that case.
    if (clampedWidth == state_->width && clampedHeight == state_->height) return;
    if (!state_->AllocateFramebuffers(clampedWidth, clampedHeight)) {
        Log::Error("render: the headless framebuffer cannot be resized to " + std::to_string(clampedWidth) + "x" +
                   std::to_string(clampedHeight));
    }
}

int EglHeadlessContext::Width() const { return state_->width; }

int EglHeadlessContext::Height() const { return state_->height; }

int EglHeadlessContext::Samples() const { return state_->samples; }

int EglHeadlessContext::MaxSize() const { return state_->maxSize; }

void EglHeadlessContext::Finish() {
    MakeCurrent();
    glFinish();
}

std::vector<uint8_t> EglHeadlessContext::ReadPixels() {
    MakeCurrent();
    const GLint w = state_->width;
    const GLint h = state_->height;
    // glReadPixels cannot read a multisampled framebuffer, so the samples are first averaged into
    // the resolve framebuffer. Such a blit needs equal source and destination rectangles.
    if (state_->drawFramebuffer != state_->resolveFramebuffer) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, state_->drawFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, state_->resolveFramebuffer);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, state_->resolveFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The sides are widened before multiplying, so the product is not formed in int. A 640 x 480
    // picture takes 1228800 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Joins the read and draw bindings again, so that drawing can go on in the draw framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, state_->drawFramebuffer);
    return pixels;
}

}  // namespace siteview
