// DevTestPanel: the desktop window's on-screen controls for DevTest — its
// grid settings (size, cell lengths, colour, origin, shown) and its button
// operations (a random marker, model 1 turned or moved, the collider box of
// model 6, the camera type) — and a line of help naming DevTest's keys.
//
// Draw() makes the ImGui windows of one frame, between the layer's
// NewFrame() and Render(). The panel shows DevTest's own fields and changes
// them only through DevTest's write-only properties and operations, so that
// every change reaches the registries as the test scene's controls would
// send it. DevTest belongs to the scene; the panel reads it as null once it
// is gone.
#pragma once

#include "engine/scene/Ref.h"

namespace siteview {

class DevTest;

class DevTestPanel {
public:
    // What the help line says.
    static constexpr const char* KEY_HELP =
        "Keys: keypad 1-7 models | A colour | R turn | N M L K URL models | T building, floor 2 | O floors | "
        "P bulk | keypad +/- zoom | Y plane | Z sphere | Esc quit";

    explicit DevTestPanel(Ref<DevTest> devTest) : devTest_(devTest) {}

    void Draw();

private:
    void DrawGridControls(DevTest& devTest);
    void DrawOperations(DevTest& devTest);
    static void DrawHelpLine();

    Ref<DevTest> devTest_;
};

}  // namespace siteview
