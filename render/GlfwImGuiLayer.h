// GlfwImGuiLayer: Dear ImGui on a GlfwWindowContext, for on-screen panels
// drawn over the view.
//
// Each frame: NewFrame(), then the panels' ImGui calls (the caller includes
// imgui.h itself), then Render() after the view is drawn and before the
// buffer swap. ImGui sees the window's input alongside the view: its
// callbacks chain to the window's own. While the pointer is over a panel
// (or a panel has the keyboard), WantsMouse() (WantsKeyboard()) says so, so
// that a driver can keep that input from the view.
//
// One layer per window, made and destroyed with the window's context
// current; the window must outlive it. The GLFW and GL backends' types stay
// inside the .cpp file.
#pragma once

#include <memory>

#include "render/GlfwWindowContext.h"

namespace siteview {

class GlfwImGuiLayer {
public:
    // Null, with one warning line, when the backends cannot start.
    static std::unique_ptr<GlfwImGuiLayer> Create(GlfwWindowContext& window);
    ~GlfwImGuiLayer();
    GlfwImGuiLayer(const GlfwImGuiLayer&) = delete;
    GlfwImGuiLayer& operator=(const GlfwImGuiLayer&) = delete;

    void NewFrame();
    // Draws the panels made since NewFrame() into the bound framebuffer.
    void Render();

    bool WantsMouse() const;
    bool WantsKeyboard() const;

private:
    GlfwImGuiLayer() = default;
};

}  // namespace siteview
