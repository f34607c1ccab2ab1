// DevTestPanel with ImGui fed by hand (no window, no renderer): its boxes,
// buttons and sliders reach DevTest's properties and operations, and so the
// registries. Positions are those of the panel's fixed layout at ImGui's
// default font and style.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <imgui.h>

#include "apps/desktop/DevTestPanel.h"
#include "bridge/RecordingHostChannel.h"
#include "camera/CameraControllerAndroid.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/VirtualClock.h"
#include "grids/GridFrame.h"
#include "grids/GridManagerAndroid.h"
#include "harness/DevTest.h"
#include "harness/DevTestScene.h"
#include "markers/MarkerManagerAndroid.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

const ImVec2 SHOW_GRID_BOX{27, 293};
const ImVec2 CAMERA_TYPE_BUTTON{195, 320};
const ImVec2 RANDOM_MARKER_BUTTON{80, 320};
// The middle of the "X cells" slider, whose range is 0 to 50.
const ImVec2 X_CELLS_MIDDLE{128, 63};

class PanelInput : public testing::Test {
protected:
    PanelInput() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // A window that fits its content shows from its second frame on.
        for (int frame = 0; frame < 3; ++frame) PanelFrame({0, 0}, false);
    }
    ~PanelInput() override { ImGui::DestroyContext(); }

    void PanelFrame(ImVec2 mouse, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = mouse;
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        panel.Draw();
        ImGui::Render();
    }
    // Over, pressed, released: what makes an ImGui button act.
    void Click(ImVec2 at) {
        PanelFrame(at, false);
        PanelFrame(at, true);
        PanelFrame(at, false);
    }
    size_t MarkerCount() const {
        size_t count = 0;
        for (int id = 0; id <= 9; ++id) count += view.Site().Markers()->ContainsMarker(std::to_string(id)) ? 1 : 0;
        return count;
    }

    VirtualClock clock;
    RecordingHostChannel channel;
    LogCapture log;
    LogSinkScope scope{log};
    SiteView view{clock, channel};
    DevTest& devTest{AddDevTest(view.GetScene(), view.Site(), MakeDevTestData("http://127.0.0.1:9", 1))};
    DevTestPanel panel{MakeRef(devTest)};
};

TEST_F(PanelInput, TheShowGridBoxShowsAndHidesTheFrame) {
    const GridFrame& frame = *view.Site().Grids()->gridFrame.Get();
    view.RunFrame(1.0 / 60);
    ASSERT_FALSE(frame.Object().ActiveSelf());
    Click(SHOW_GRID_BOX);
    EXPECT_TRUE(frame.Object().ActiveSelf());
    Click(SHOW_GRID_BOX);
    EXPECT_FALSE(frame.Object().ActiveSelf());
}

TEST_F(PanelInput, TheButtonsRunTheOperations) {
    const CameraControllerAndroid& camera = *view.Site().CameraFacade();
    Click(CAMERA_TYPE_BUTTON);
    EXPECT_EQ(camera.cameraType, CameraController::CAMERA_ORTHO);
    Click(CAMERA_TYPE_BUTTON);
    EXPECT_EQ(camera.cameraType, CameraController::CAMERA_PERSP);

    ASSERT_EQ(MarkerCount(), 0u);
    Click(RANDOM_MARKER_BUTTON);
    EXPECT_EQ(MarkerCount(), 1u);
}

TEST_F(PanelInput, ASliderPushesItsGroupToTheGrid) {
    log.Clear();
    Click(X_CELLS_MIDDLE);
    EXPECT_GT(devTest.gridXSize, 15);
    EXPECT_LT(devTest.gridXSize, 35);
    EXPECT_EQ(devTest.gridYSize, 1);
    const std::string pushed = "I:set size:(" + std::to_string(devTest.gridXSize) + ".0, 1.0, 1.0)";
    EXPECT_THAT(log.Tagged(), testing::Contains(pushed));
}

}  // namespace
}  // namespace siteview
