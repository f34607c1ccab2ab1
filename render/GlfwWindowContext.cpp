// GlfwWindowContext: window and context creation, and input callbacks.
#include "render/GlfwWindowContext.h"

#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "render/GlfwKeys.h"

namespace siteview {
namespace {

// Opens a GLFW window by trying several context setups, then translates its callbacks into calls
// on the attached WindowInput. Create ties a heap-allocated Window record to the GLFW handle
// through the user pointer; the static callbacks find the record there and pass events on, or drop
// them while no input is attached. Events arrive while PollEvents runs, so a frame polls first,
// then draws and swaps. GLFW's error text is kept on the side for the warning Create logs when it
// fails.
constexpr int WANTED_SAMPLES = 4;

// GLFW reports errors through a callback; the last one explains a failure.
std::string& LastGlfwError() {
    // A static inside the function is built on first use, so the callback can write to it at any
    // time after that.
    static std::string error;
    return error;
}

void RecordError(int, const char* description) { LastGlfwError() = description != nullptr ? description : ""; }

// A window with a GLES 3.0 context: EGL first (the usual GLES path), then the
// platform's own context API; multisampled first, then not.
GLFWwindow* OpenWindow(const GlfwWindowContext::Options& options) {
    const int contextApis[] = {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API};
    const int sampleCounts[] = {WANTED_SAMPLES, 0};
    // Samples are the outer loop, so both context APIs are tried with 4 samples before either is
    // tried with none.
    for (const int samples : sampleCounts) {
        for (const int contextApi : contextApis) {
            // Hints persist between attempts, so each one starts again from the defaults.
            glfwDefaultWindowHints();
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, contextApi);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
            glfwWindowHint(GLFW_SAMPLES, samples);
            GLFWwindow* window = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
            if (window != nullptr) return window;
        }
    }
    return nullptr;
}

}  // namespace

// What the callbacks need for one window. GLFW holds a raw pointer to it, so it must keep its
// address until the window is destroyed; moving the unique_ptr that owns it does not move it.
struct GlfwWindowContext::Window {
    GLFWwindow* handle = nullptr;
    WindowInput* input = nullptr;

    // Valid only after Create has set the user pointer, since the result is dereferenced
    // unchecked.
    static Window& Of(GLFWwindow* handle) { return *static_cast<Window*>(glfwGetWindowUserPointer(handle)); }

    // Reads the whole pointer state afresh instead of using the event's arguments, so moves and
    // clicks share one path and the position and buttons are sent together.
    void SendMouse() {
        if (input == nullptr) return;
        double x = 0;
        double y = 0;
        glfwGetCursorPos(handle, &x, &y);
        int windowWidth = 0;
        int windowHeight = 0;
        glfwGetWindowSize(handle, &windowWidth, &windowHeight);
        int framebufferWidth = 0;
        int framebufferHeight = 0;
        glfwGetFramebufferSize(handle, &framebufferWidth, &framebufferHeight);
        // Window coordinates run down from the top-left and may be scaled
        // against the framebuffer (high-density screens).
        const double scaleX = windowWidth > 0 ? static_cast<double>(framebufferWidth) / windowWidth : 1.0;
        // A window without height, as when minimised, would divide by zero, so the scale falls
        // back to 1.
        const double scaleY = windowHeight > 0 ? static_cast<double>(framebufferHeight) / windowHeight : 1.0;
        // Flips y so that it runs up from the bottom, in framebuffer pixels. With a 1280x720
        // window on a 2560x1440 framebuffer, the cursor at (100, 50) becomes (200, 1440 - 100) =
        // (200, 1340).
        const Vec2 position(static_cast<float>(x * scaleX), static_cast<float>(framebufferHeight - y * scaleY));
        input->SetMouse(position, glfwGetMouseButton(handle, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS,
                        glfwGetMouseButton(handle, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS,
                        glfwGetMouseButton(handle, GLFW_MOUSE_BUTTON_MIDDLE) == GLFW_PRESS);
    }

    static void OnCursor(GLFWwindow* handle, double, double) { Of(handle).SendMouse(); }
    static void OnButton(GLFWwindow* handle, int, int, int) { Of(handle).SendMouse(); }

    // Only the vertical wheel counts; sideways scrolling is dropped.
    static void OnScroll(GLFWwindow* handle, double, double yOffset) {
        Window& window = Of(handle);
        if (window.input != nullptr) window.input->AddScroll(static_cast<float>(yOffset));
    }

    static void OnKey(GLFWwindow* handle, int key, int, int action, int) {
        // Press and repeat both go on from here, so a held key sends several presses.
        if (action == GLFW_RELEASE) return;
        // Handled before the key lookup, so Escape closes the window even with no input attached
        // and never reaches the input.
        if (key == GLFW_KEY_ESCAPE) {
            glfwSetWindowShouldClose(handle, GLFW_TRUE);
            return;
        }
        Window& window = Of(handle);
        const std::optional<KeyCode> code = KeyCodeFromGlfwKey(key);
        if (window.input != nullptr && code) window.input->PressKey(*code);
    }

    static void OnFramebufferSize(GLFWwindow* handle, int width, int height) {
        Window& window = Of(handle);
        if (window.input != nullptr) window.input->SetSize(width, height);
    }
};

std::unique_ptr<GlfwWindowContext> GlfwWindowContext::Create(const Options& options) {
    // Set before glfwInit so that a failure to initialise is recorded too.
    glfwSetErrorCallback(RecordError);
    LastGlfwError().clear();
    if (glfwInit() != GLFW_TRUE) {
        Log::Warning("render: no window: " + LastGlfwError());
        return nullptr;
    }
    GLFWwindow* handle = OpenWindow(options);
    if (handle == nullptr) {
        Log::Warning("render: no window with an OpenGL ES 3 context: " + LastGlfwError());
        return nullptr;
    }
    auto window = std::make_unique<Window>();
    window->handle = handle;
    // Must come before the callbacks are set, because each of them looks the record up through
    // this pointer.
    glfwSetWindowUserPointer(handle, window.get());
    glfwSetCursorPosCallback(handle, Window::OnCursor);
    glfwSetMouseButtonCallback(handle, Window::OnButton);
    glfwSetScrollCallback(handle, Window::OnScroll);
    glfwSetKeyCallback(handle, Window::OnKey);
    glfwSetFramebufferSizeCallback(handle, Window::OnFramebufferSize);
    glfwMakeContextCurrent(handle);
    // The interval applies to the current context, so this has to follow glfwMakeContextCurrent.
    glfwSwapInterval(1);
    return std::unique_ptr<GlfwWindowContext>(new GlfwWindowContext(std::move(window)));
}

GlfwWindowContext::GlfwWindowContext(std::unique_ptr<Window> window) : window_(std::move(window)) {}

// The body runs before window_ is released, so the record outlives the GLFW window that points to
// it.
GlfwWindowContext::~GlfwWindowContext() { glfwDestroyWindow(window_->handle); }

void GlfwWindowContext::Attach(WindowInput* input) {
    window_->input = input;
    // GLFW reports the size only when it changes, so a new input would otherwise not know it until
    // the first resize.
    if (input != nullptr) input->SetSize(FramebufferWidth(), FramebufferHeight());
}

void* GlfwWindowContext::Handle() const { return window_->handle; }

void GlfwWindowContext::PollEvents() { glfwPollEvents(); }

bool GlfwWindowContext::ShouldClose() const { return glfwWindowShouldClose(window_->handle) == GLFW_TRUE; }

void GlfwWindowContext::MakeCurrent() { glfwMakeContextCurrent(window_->handle); }

void GlfwWindowContext::SwapBuffers() { glfwSwapBuffers(window_->handle); }

int GlfwWindowContext::FramebufferWidth() const {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_->handle, &width, &height);
    return width;
}

int GlfwWindowContext::FramebufferHeight() const {
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window_->handle, &width, &height);
    return height;
}

std::vector<uint8_t> GlfwWindowContext::ReadPixels() {
    MakeCurrent();
    const int width = FramebufferWidth();
    const int height = FramebufferHeight();
    // A minimised window can have an empty framebuffer; the caller then gets an empty vector.
    if (width <= 0 || height <= 0) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The read binding stays at the window's framebuffer afterwards; the draw binding is
    // untouched.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace siteview
