// The desktop window under a virtual display: the test scene with DevTest's
// panel and key help over a played script's content, pictured and compared
// with a golden; and what the window prints for the script's host calls.
// Run by CTest under xvfb-run (see apps/CMakeLists.txt), not on its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "apps/desktop/DesktopCommand.h"
#include "engine/graphics/Texture.h"
#include "render/tests/GlTestSupport.h"
#include "testing/TemporaryFolder.h"

namespace siteview {
namespace {

constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

// The seven test floors, the test building's floor 2 beside them, the axes,
// and the camera looking north (heading 0, so that the compass is upright).
constexpr const char* SCENE_SCRIPT =
    "frame\n"
    "send Project ShowAxis true\n"
    "key Keypad1\nkey Keypad2\nkey Keypad3\nkey Keypad4\nkey Keypad5\nkey Keypad6\nkey Keypad7\n"
    "idle 30\n"
    "send CameraController SetCameraRotateAndroid 30#0#0\n"
    "send CameraController LookAtSphereAndroid -10#11#0^16^4\n"
    "frame 10\n";

testing::Picture Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> encoded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Texture picture(1, 1);
    if (!picture.LoadImage(encoded)) return {};
    return {picture.Width(), picture.Height(), picture.Pixels()};
}

TEST(DesktopWindow, ShowsThePlayedSceneUnderThePanelAndTheKeyHelp) {
    const testing::TemporaryFolder folder;
    const std::string picture = (folder.Path() / "window.png").string();
    const std::string scriptText = std::string(SCENE_SCRIPT) + "png " + picture + "\n";
    const std::string script =
        folder.Write("scene.script", std::span(reinterpret_cast<const uint8_t*>(scriptText.data()), scriptText.size()));

    std::ostringstream out;
    std::ostringstream errors;
    DesktopOptions options;
    options.frameLimit = 1;
    options.scriptPath = script;
    options.width = WIDTH;
    options.height = HEIGHT;
    ASSERT_EQ(RunDesktop(options, out, errors), 0) << out.str() << errors.str();
    EXPECT_EQ(errors.str(), "");
    EXPECT_THAT(out.str(), ::testing::HasSubstr("log\tI\tload process:7/7\n"));
    EXPECT_THAT(out.str(), ::testing::HasSubstr("call\tcom.corvellan.scenebridge.GridPlugin\tReturnOnGridManagerPerpared"));

    const testing::Picture shown = Read(picture);
    ASSERT_EQ(shown.width, WIDTH);
    ASSERT_EQ(shown.height, HEIGHT);
    EXPECT_TRUE(testing::MatchesGolden("desktop_window", shown));
}

TEST(DesktopWindow, RefusesAMalformedScriptBeforeOpeningAWindow) {
    const testing::TemporaryFolder folder;
    const std::string scriptText = "frame\nbogus instruction\n";
    const std::string script =
        folder.Write("bad.script", std::span(reinterpret_cast<const uint8_t*>(scriptText.data()), scriptText.size()));
    std::ostringstream out;
    std::ostringstream errors;
    DesktopOptions options;
    options.scriptPath = script;
    EXPECT_EQ(RunDesktop(options, out, errors), 2);
    EXPECT_THAT(errors.str(), ::testing::StartsWith("script\terror\t"));
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace siteview
