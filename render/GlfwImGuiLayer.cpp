// GlfwImGuiLayer: the ImGui context and its GLFW and OpenGL ES 3 backends.
#include "render/GlfwImGuiLayer.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "engine/log/Log.h"

namespace siteview {

// Starts the ImGui context, then the GLFW backend, then the GL one, and undoes them in the
// opposite order, both in the destructor and when a start fails halfway. A layer exists only once
// all of these have started, so its other methods make no checks. It has no fields: the state
// lives in ImGui's current context, which is global.
std::unique_ptr<GlfwImGuiLayer> GlfwImGuiLayer::Create(GlfwWindowContext& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Panels start where the desktop app places them on every run.
    io.IniFilename = nullptr;
    ImGui::StyleColorsDark();
    window.MakeCurrent();
    // Passing true installs ImGui's callbacks and keeps the earlier ones to call in turn, so the
    // window must have set its own by now.
    if (!ImGui_ImplGlfw_InitForOpenGL(static_cast<GLFWwindow*>(window.Handle()), true)) {
        Log::Warning("render: no panel: the GLFW backend did not start");
        ImGui::DestroyContext();
        return nullptr;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 300 es")) {
        Log::Warning("render: no panel: the OpenGL ES 3 backend did not start");
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
        return nullptr;
    }
    return std::unique_ptr<GlfwImGuiLayer>(new GlfwImGuiLayer());
}

GlfwImGuiLayer::~GlfwImGuiLayer() {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
}

void GlfwImGuiLayer::NewFrame() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
}

void GlfwImGuiLayer::Render() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool GlfwImGuiLayer::WantsMouse() const { return ImGui::GetIO().WantCaptureMouse; }

bool GlfwImGuiLayer::WantsKeyboard() const { return ImGui::GetIO().WantCaptureKeyboard; }

}  // namespace siteview
