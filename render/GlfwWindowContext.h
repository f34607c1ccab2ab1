// GlfwWindowContext: a desktop window with a GLES 3.0 context, for the
// desktop app and window tests.
//
// The window's framebuffer is multisampled (4x) where the system offers it
// and its buffer swap waits for the display refresh. Input goes to a
// WindowInput once attached: the pointer position and held buttons on every
// move or click, wheel steps, presses (and repeats) of the keys the engine
// knows, and framebuffer size changes. Escape asks the window to close, as
// does its close button. One window at a time, on the thread that made it;
// GLFW and GL types stay inside the .cpp file.
//
// GLFW, once initialised, stays so until the process ends: terminating it
// also terminates its EGL display, which unloads Mesa's driver and leaves an
// allocation of the driver's behind (the same reason EglHeadlessContext keeps
// its display).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/WindowInput.h"

namespace siteview {

class GlfwWindowContext {
public:
    struct Options {
        int width = 1280;
        int height = 720;
        std::string title = "siteview";
    };

    // Null, with one warning line saying why, when there is no display or no
    // GLES 3 context. The context is current on return.
    static std::unique_ptr<GlfwWindowContext> Create(const Options& options);
    ~GlfwWindowContext();
    GlfwWindowContext(const GlfwWindowContext&) = delete;
    GlfwWindowContext& operator=(const GlfwWindowContext&) = delete;

    // Sends input to input from now on (null: nowhere), starting with the
    // framebuffer's size. input must outlive the window or be detached.
    void Attach(WindowInput* input);
    // Handles what happened since the last call, sending it to the input.
    void PollEvents();
    bool ShouldClose() const;

    void MakeCurrent();
    // Shows the drawn frame; waits for the display refresh.
    void SwapBuffers();

    int FramebufferWidth() const;
    int FramebufferHeight() const;
    // The back buffer as drawn so far (call before SwapBuffers): RGBA8,
    // FramebufferWidth() x FramebufferHeight(), row 0 at the bottom.
    std::vector<uint8_t> ReadPixels();

private:
    // The on-screen panel hooks into the GLFW window itself.
    friend class GlfwImGuiLayer;
    struct Window;

    // The GLFWwindow.
    void* Handle() const;

    explicit GlfwWindowContext(std::unique_ptr<Window> window);

    std::unique_ptr<Window> window_;
};

}  // namespace siteview
