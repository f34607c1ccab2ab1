// Golden image of the site as a host builds it: the site plane, a building of
// floors, and an imported textured model (its texture placed by
// KHR_texture_transform) whose shadow falls on the plane, under the default
// sun and sky.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "bridge/RecordingHostChannel.h"
#include "engine/camera/Camera.h"
#include "engine/time/VirtualClock.h"
#include "importer/tests/ImportTestSupport.h"
#include "render/tests/GlTestSupport.h"
#include "site/SiteView.h"
#include "testing/TemporaryFolder.h"

namespace siteview::testing {
namespace {

constexpr int WIDTH = 240;
constexpr int HEIGHT = 160;

constexpr const char* BOX_MATERIAL =
    "\"materials\":[{\"name\":\"Painted\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0.5,0.25,1],"
    "\"baseColorTexture\":{\"index\":0}}}]";
// The box's 2 x 2 texture four times across each face, turned a quarter.
constexpr const char* PLACED_MATERIAL =
    "\"materials\":[{\"name\":\"Placed\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,1,1,1],"
    "\"metallicFactor\":0,\"roughnessFactor\":0.6,\"baseColorTexture\":{\"index\":0,\"extensions\":"
    "{\"KHR_texture_transform\":{\"scale\":[2,2],\"rotation\":0.3}}}}}],"
    "\"extensionsUsed\":[\"KHR_texture_transform\"]";
constexpr const char* BOX_NODE = "\"translation\":[1,2,3],\"rotation\":[0,0.70710678,0,0.70710678]";
constexpr const char* PLACED_NODE = "\"translation\":[0,0.5,0]";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class SiteGoldenGlTest : public GlTest {
protected:
    void Frame() {
        frames_ += 1;
        clock_.Set(frames_ / 60.0);
        view_.RunFrame(1.0 / 60);
    }

    // Runs frames until the host has heard that the model loaded.
    bool FramesUntilLoaded() {
        for (int frame = 0; frame < 2000; ++frame) {
            for (const HostCall& call : channel_.Calls()) {
                if (call.method.find("LoadEnd") != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        return false;
    }

    TemporaryFolder folder_;
    VirtualClock clock_;
    RecordingHostChannel channel_;
    SiteView view_{clock_, channel_};
    int frames_ = 0;
};

TEST_F(SiteGoldenGlTest, BuildingAndTexturedModelShadowedOnTheSitePlane) {
    const BoxFiles box = MakeBox();
    const std::string json = Replaced(Replaced(box.json, BOX_MATERIAL, PLACED_MATERIAL), BOX_NODE, PLACED_NODE);
    const std::string path = folder_.Write("box.gltf", json);
    folder_.Write("box.bin", box.bin);
    folder_.Write("box.png", box.png);

    view_.SetSize(WIDTH, HEIGHT);
    view_.Send("Project", "ShowAnchorPlane", "true");
    view_.Send("PolygonManager", "AddPolygonAndroid", "b1^1^3^-4#0#0^-1.5#0#0^-1.5#0#2.5^-4#0#2.5");
    view_.Send("GltfManager", "LoadFileAndroid", "box^" + path);
    ASSERT_TRUE(FramesUntilLoaded());
    view_.Send("PolygonManager", "SetPolygonColorAndroid", "b1^0.6#0.55#0.5#1");
    view_.Send("GltfManager", "SetGltfScaleAndroid", "box^1.5#1.5#1.5");
    Camera* camera = view_.GetScene().MainCamera();
    ASSERT_NE(camera, nullptr);
    camera->GetTransform().SetPosition({-0.5f, 4, -6});
    camera->GetTransform().SetEulerAngles({30, 0, 0});
    Frame();
    Frame();
    EXPECT_TRUE(MatchesGolden("site_building_model_shadow", Render(view_.GetScene().LastFrame(), WIDTH, HEIGHT)));
}

}  // namespace
}  // namespace siteview::testing
