// DevTestPanel: the ImGui windows.
#include "apps/desktop/DevTestPanel.h"

#include <imgui.h>

#include "camera/CameraController.h"
#include "engine/scene/SceneObject.h"
#include "grids/GridFrame.h"
#include "grids/GridManager.h"
#include "harness/DevTest.h"

namespace siteview {
namespace {

// Draws two ImGui windows anew each frame, a help line and the DevTest controls. Each control
// starts from the value DevTest holds now and calls back into DevTest only when the user changes
// it, so the panel keeps no copy of the settings between frames. Changes made elsewhere, such as
// by a script, therefore appear by themselves.
constexpr float PANEL_MARGIN = 10;
constexpr float PANEL_WIDTH = 330;
constexpr float MAX_GRID_CELLS = 50;
constexpr float MAX_UNIT_LENGTH = 20;
constexpr float ORIGIN_RANGE = 100;

// A slider over a DevTest setting: the setter runs only when the user moves it.
template <typename Setter>
void Slider(const char* label, float current, float low, float high, const char* format, Setter&& set) {
    // The slider edits the by-value copy, never the field itself. What DevTest made of the new
    // value is read back on the next frame.
    if (ImGui::SliderFloat(label, &current, low, high, format)) set(current);
}

}  // namespace

void DevTestPanel::Draw() {
    DrawHelpLine();
    // Looked up again every frame, since the scene may have destroyed DevTest; the help line above
    // is drawn regardless.
    DevTest* devTest = devTest_.Get();
    if (!devTest) return;
    ImGui::SetNextWindowPos(ImVec2(PANEL_MARGIN, PANEL_MARGIN), ImGuiCond_Always);
    // A height of 0 lets ImGui fit the window to its contents, while the width stays fixed.
    ImGui::SetNextWindowSize(ImVec2(PANEL_WIDTH, 0), ImGuiCond_Always);
    ImGui::Begin("DevTest", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse);
    DrawGridControls(*devTest);
    DrawOperations(*devTest);
    ImGui::End();
}

void DevTestPanel::DrawGridControls(DevTest& devTest) {
    ImGui::TextUnformatted("Grid");
    // Leaves 110 of the 330 pixels for the labels, which ImGui puts to the right of each slider.
    // The matching PopItemWidth must stay after the last control.
    ImGui::PushItemWidth(PANEL_WIDTH - 110);
    // ImGui rounds a dragged value to the displayed format, so "%.0f" makes dragging yield whole
    // cells, such as 12 rather than 12.4.
    Slider("X cells", static_cast<float>(devTest.gridXSize), 0, MAX_GRID_CELLS, "%.0f",
           [&](float value) { devTest.GridXSize(value); });
    Slider("Y cells", static_cast<float>(devTest.gridYSize), 0, MAX_GRID_CELLS, "%.0f",
           [&](float value) { devTest.GridYSize(value); });
    Slider("Z cells", static_cast<float>(devTest.gridZSize), 0, MAX_GRID_CELLS, "%.0f",
           [&](float value) { devTest.GridZSize(value); });
    // The range starts at 0.1, so dragging cannot bring a cell's length down to zero.
    Slider("X length", devTest.gridXUnitLength, 0.1f, MAX_UNIT_LENGTH, "%.1f",
           [&](float value) { devTest.GridXUnitLength(value); });
    Slider("Y length", devTest.gridYUnitLength, 0.1f, MAX_UNIT_LENGTH, "%.1f",
           [&](float value) { devTest.GridYUnitLength(value); });
    Slider("Z length", devTest.gridZUnitLength, 0.1f, MAX_UNIT_LENGTH, "%.1f",
           [&](float value) { devTest.GridZUnitLength(value); });
    Slider("Origin X", devTest.orgPos.x, -ORIGIN_RANGE, ORIGIN_RANGE, "%.1f",
           [&](float value) { devTest.OrgPosX(value); });
    Slider("Origin Y", devTest.orgPos.y, -ORIGIN_RANGE, ORIGIN_RANGE, "%.1f",
           [&](float value) { devTest.OrgPosY(value); });
    Slider("Origin Z", devTest.orgPos.z, -ORIGIN_RANGE, ORIGIN_RANGE, "%.1f",
           [&](float value) { devTest.OrgPosZ(value); });
    // ImGui needs four adjacent floats to edit, and the copy also keeps the old channels in
    // DevTest for the comparison below.
    float color[4] = {devTest.color.r, devTest.color.g, devTest.color.b, devTest.color.a};
    if (ImGui::ColorEdit4("Colour", color)) {
        // Only the channels that moved, each through its own property.
        if (color[0] != devTest.color.r) devTest.ColorR(color[0]);
        if (color[1] != devTest.color.g) devTest.ColorG(color[1]);
        if (color[2] != devTest.color.b) devTest.ColorB(color[2]);
        if (color[3] != devTest.color.a) devTest.ColorA(color[3]);
    }
    ImGui::PopItemWidth();
    // DevTest does not store whether the grid is shown: the box shows the
    // frame itself, which a script may have shown too.
    const GridManager* grids = devTest.gridManager.Get();
    const GridFrame* frame = grids ? grids->gridFrame.Get() : nullptr;
    // A missing manager or frame reads as not shown. Ticking the box then still calls
    // ShowGrid(true).
    bool shown = frame && frame->Object().ActiveSelf();
    if (ImGui::Checkbox("Show grid", &shown)) devTest.ShowGrid(shown);
}

void DevTestPanel::DrawOperations(DevTest& devTest) {
    ImGui::Separator();
    if (ImGui::Button("Add random marker")) devTest.AddRandomMarker();
    ImGui::SameLine();
    if (ImGui::Button("Camera type")) devTest.SetCameraType();
    ImGui::SameLine();
    const CameraController* camera = devTest.cameraController.Get();
    // Without a camera controller the text falls back to "persp".
    ImGui::TextUnformatted(camera && camera->cameraType == CameraController::CAMERA_ORTHO ? "ortho" : "persp");
    if (ImGui::Button("Rotate model 1")) devTest.RotateByZ();
    ImGui::SameLine();
    if (ImGui::Button("Move model 1")) devTest.MoveByZ();
    if (ImGui::Button("Collider of model 6")) devTest.CalcGltfBounds();
    // Read after the button is handled, so a box that CalcGltfBounds updates at once shows in the
    // same frame.
    const auto& [low, high] = devTest.collider;
    ImGui::Text("(%.1f, %.1f, %.1f) (%.1f, %.1f, %.1f)", low.x, low.y, low.z, high.x, high.y, high.z);
    ImGui::Text("Loads ended: %d", devTest.count);
}

void DevTestPanel::DrawHelpLine() {
    // Along the bottom edge, as wide as the window, as high as its wrapped text.
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // The pivot (0, 1) pins the window's lower left corner to the bottom of the screen, so wrapped
    // text that needs more lines grows upwards.
    ImGui::SetNextWindowPos(ImVec2(0, screen.y), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowSize(ImVec2(screen.x, 0), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("Keys", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs);
    // Passed through "%s" so that a percent sign in the help text would not be read as a format.
    ImGui::TextWrapped("%s", KEY_HELP);
    ImGui::End();
}

}  // namespace siteview
