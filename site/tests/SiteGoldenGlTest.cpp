// Golden pictures of the site scene, driven by host commands only: a
// projection plane with a half-transparent texture over a model-free ground,
// and the compass after the camera turned (it turns about its own centre and
// stays in the top-right corner). Compared with render/tests/golden/*.png.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "bridge/RecordingHostChannel.h"
#include "engine/log/Log.h"
#include "engine/time/VirtualClock.h"
#include "render/PngWriter.h"
#include "render/tests/GlTestSupport.h"
#include "site/SiteView.h"
#include "testing/TemporaryFolder.h"

namespace siteview::testing {
namespace {

constexpr int WIDTH = 240;
constexpr int HEIGHT = 160;

// A 32 x 32 site plan: an opaque orange border around a blue field whose
// alpha rises from 0 at the left to 1 at the right, crossed by a white path.
std::vector<uint8_t> SitePlanPng() {
    constexpr int SIDE = 32;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const bool border = x < 3 || y < 3 || x >= SIDE - 3 || y >= SIDE - 3;
            const bool path = y >= 14 && y < 18;
            if (border) {
                rgba.insert(rgba.end(), {235, 140, 40, 255});
            } else if (path) {
                rgba.insert(rgba.end(), {250, 250, 250, 255});
            } else {
                rgba.insert(rgba.end(), {40, 90, 220, static_cast<uint8_t>(x * 255 / (SIDE - 1))});
            }
        }
    }
    return PngWriter::Encode(SIDE, SIDE, rgba).value();
}

class SiteGoldenGlTest : public GlTest {
protected:
    SiteGoldenGlTest() { view_.SetSize(WIDTH, HEIGHT); }

    void Send(const std::string& object, const std::string& method, const std::string& payload) {
        view_.Send(object, method, payload);
    }

    Picture Shoot() {
        clock_.Advance(1.0 / 60);
        view_.RunFrame(1.0 / 60);
        return Render(view_.GetScene().LastFrame(), WIDTH, HEIGHT);
    }

    VirtualClock clock_;
    RecordingHostChannel channel_;
    LogCapture log_;
    LogSinkScope logScope_{log_};
    SiteView view_{clock_, channel_};
    TemporaryFolder folder_;
};

TEST_F(SiteGoldenGlTest, TexturedPlaneBlendsByItsPicturesAlpha) {
    const std::string plan = folder_.Write("plan.png", SitePlanPng());
    Shoot();
    Send("CameraController", "SetCameraPosAndroid", "0#30#-20");
    Send("CameraController", "SetCameraRotateAndroid", "50#0#0");
    // A grey plane under the textured one shows where the picture is clear.
    Send("ProjectionManager", "AddProjectionAndroid", "under");
    Send("ProjectionManager", "SetProjectionSize", "under^16^30");
    Send("ProjectionManager", "SetProjectionPositionAndroid", "under^-8#-0.5#10");
    Send("ProjectionManager", "AddProjectionAndroid", "plan");
    Send("ProjectionManager", "SetProjectionSize", "plan^30^24");
    Send("ProjectionManager", "SetProjectionPositionAndroid", "plan^0#0#10");
    Send("ProjectionManager", "SetProjectionTextureAndroid", "plan^" + plan);
    EXPECT_TRUE(MatchesGolden("projection_plane", Shoot()));
}

struct YawCase {
    const char* name;
    const char* angles;

    friend void PrintTo(const YawCase& yaw, std::ostream* out) { *out << yaw.name; }
};

class CompassGolden : public SiteGoldenGlTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(CompassGolden, TurnsAboutItsCentreInTheCorner) {
    Shoot();
    Send("CameraController", "SetCameraRotateAndroid", GetParam().angles);
    EXPECT_TRUE(MatchesGolden(std::string("compass_") + GetParam().name, Shoot()));
}

INSTANTIATE_TEST_SUITE_P(Yaws, CompassGolden,
                         ::testing::Values(YawCase{"yaw90", "30#90#0"}, YawCase{"yaw180", "30#180#0"}),
                         [](const ::testing::TestParamInfo<YawCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace siteview::testing
