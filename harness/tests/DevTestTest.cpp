// DevTest on the site scene: what its creation leaves behind, its listeners,
// the grid controls and the button operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include "bridge/RecordingHostChannel.h"
#include "camera/CameraControllerAndroid.h"
#include "engine/log/Log.h"
#include "engine/time/VirtualClock.h"
#include "grids/GridFrame.h"
#include "grids/GridManagerAndroid.h"
#include "harness/DevTest.h"
#include "harness/DevTestScene.h"
#include "markers/Marker.h"
#include "markers/MarkerManagerAndroid.h"
#include "models/GLTFComponent.h"
#include "models/GtlfManagerAndroid.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

// Runs DevTest inside a complete site view with a virtual clock, a recording host channel and a
// log capture, so tests can check registry state, host calls and log lines together. Members are
// built in declaration order: the capture has to be in place before devTest, whose creation
// already logs, and the view before devTest, which is added to its scene. Loading goes through
// Settle, which runs frames until no work is pending; tests then read the results from the
// registries or from DevTest's fields.
struct HarnessFixture {
    // The server URL only ends up in DevTest's URL strings. The tests here load models from the
    // local folder and press no keys, so no server is needed.
    explicit HarnessFixture(uint32_t seed = HarnessRandom::DEFAULT_SEED)
        : devTest(AddDevTest(view.GetScene(), view.Site(), MakeDevTestData("http://127.0.0.1:9", seed))) {}

    void Frame() {
        // The clock and the view must move by the same step, or timed code would see two different
        // times.
        clock.Advance(1.0 / 60);
        view.RunFrame(1.0 / 60);
    }
    // Frames until every load has ended, giving the importer's workers time.
    void Settle() {
        Frame();
        // Real sleeps are needed because the importer works on its own threads, which the virtual
        // clock does not drive. The limit of 10000 rounds turns a load that never ends into a
        // failed assertion instead of a hang.
        for (int frame = 0; frame < 10000 && view.HasPendingWork(); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
        }
        ASSERT_FALSE(view.HasPendingWork());
    }
    GLTFComponent& LoadTestModel(const std::string& id) {
        // Uses the same id and path as the keypad keys, but calls the registry directly.
        view.Site().Models()->LoadFile(id, devTest.testFolder + "floor" + id + ".gltf");
        Settle();
        GLTFComponent* model = view.Site().Models()->GetGLTFComponent(id);
        EXPECT_NE(model, nullptr);
        return *model;
    }
    // The live frame that the registry's settings land on; checking it shows that a push arrived,
    // not just that DevTest stored the value.
    GridFrame& Frame3D() { return *view.Site().Grids()->gridFrame.Get(); }

    VirtualClock clock;
    RecordingHostChannel channel;
    LogCapture log;
    LogSinkScope scope{log};
    SiteView view{clock, channel};
    DevTest& devTest;
};

TEST(DevTest, CreationPushesTheGridAndLogsATestSphereThatTheSeedFixes) {
    HarnessFixture f;
    const std::vector<std::string> lines = f.log.Tagged();
    // Two lines come from the grid pushes and two from the test sphere. No frame has run yet, so
    // nothing else may have been logged.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "I:set size:(1.0, 1.0, 1.0)");
    EXPECT_EQ(lines[1], "I:set unit length:(1.0, 1.0, 1.0)");
    const Vec3 focus = f.devTest.focus;
    EXPECT_TRUE(focus.x >= 0 && focus.y >= 0 && focus.z >= 0);
    // The largest scale is 9 and the unscaled point is at most 1 from the origin.
    EXPECT_LE(std::sqrt(focus.x * focus.x + focus.y * focus.y + focus.z * focus.z), 9.0f);
    EXPECT_TRUE(f.devTest.focusRadius >= 2 && f.devTest.focusRadius <= 4);
    // Together with the range check this allows just 2, 3 and 4.
    EXPECT_EQ(f.devTest.focusRadius, std::floor(f.devTest.focusRadius));

    // A second harness with the default seed must log the same text. With seed 7 only the sphere's
    // lines can differ, as the grid lines use no random numbers.
    HarnessFixture same;
    EXPECT_EQ(same.log.Tagged(), lines);
    HarnessFixture other(7);
    EXPECT_NE(other.log.Tagged(), lines);
}

TEST(DevTest, ReplacesTheFacadeListenersButNotTheFacades) {
    HarnessFixture f;
    f.LoadTestModel("2");
    // The load events reach DevTest and not the host: only the readiness
    // notices of the first frame are called.
    for (const HostCall& call : f.channel.Calls()) EXPECT_EQ(call.method.find("ReturnOnGltf"), std::string::npos);
    // One load has ended, and DevTest's own listener counted it.
    EXPECT_EQ(f.devTest.count, 1);
    const std::vector<std::string> lines = f.log.Tagged();
    // Searched for instead of indexed, since creation and loading log other lines around these.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "I:load process:1/7"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "I:-------load end-------"), lines.end());

    // Host messages still reach the registries.
    f.view.Send("GridManager", "SetGridSizeAndroid", "3#2#1");
    EXPECT_EQ(f.Frame3D().Size(), Vec3(3, 2, 1));
}

TEST(DevTest, AClickedMarkerTogglesItsInfoWindow) {
    HarnessFixture f;
    f.devTest.AddRandomMarker();
    MarkerManager& markers = *f.view.Site().Markers();
    // The table starts empty, so the first drawn id cannot be a repeat and exactly one marker is
    // added.
    ASSERT_EQ(markers.markerTable.size(), 1u);
    Marker& marker = *markers.markerTable.begin()->second.Get();
    // Calls the installed handler directly, so the toggle is tested without picking or input.
    markers.onMarkerClickHandler(marker);
    EXPECT_TRUE(marker.IsShowInfoWindow());
    markers.onMarkerClickHandler(marker);
    EXPECT_FALSE(marker.IsShowInfoWindow());
}

TEST(DevTest, AddRandomMarkerPlacesARingMarkerOfADigitIdInsideTheSphere) {
    HarnessFixture f;
    MarkerManager& markers = *f.view.Site().Markers();
    // Ten draws can repeat an id, which then adds nothing.
    for (int press = 0; press < 10; ++press) f.devTest.AddRandomMarker();
    // At least one marker is certain, because the first press meets an empty table.
    ASSERT_FALSE(markers.markerTable.empty());
    EXPECT_LE(markers.markerTable.size(), 10u);
    for (const auto& [id, marker] : markers.markerTable) {
        ASSERT_EQ(id.size(), 1u);
        EXPECT_TRUE(id[0] >= '0' && id[0] <= '9');
        const Vec3 position = marker->GetTransform().Position();
        // The spread radius is 30, applied to a point no more than 1 from the origin.
        EXPECT_LE(std::sqrt(position.x * position.x + position.y * position.y + position.z * position.z), 30.0f);
    }
}

TEST(DevTest, GridControlsStoreTheirValueAndPushTheirGroup) {
    HarnessFixture f;
    f.devTest.GridXSize(2.9f);
    f.devTest.GridZSize(-3.5f);
    EXPECT_EQ(f.devTest.gridXSize, 2);
    // Shows that the cut is toward zero: rounding down would give -4.
    EXPECT_EQ(f.devTest.gridZSize, -3);
    f.devTest.GridYUnitLength(2.5f);
    // x and z still read 1 because the whole group is sent with the one changed value.
    EXPECT_EQ(f.Frame3D().UnitLength(), Vec3(1, 2.5f, 1));
    f.devTest.ColorG(0.5f);
    // Red, blue and alpha are DevTest's defaults, sent along with the new green.
    EXPECT_EQ(f.Frame3D().color, Color(0, 0.5f, 1, 0.2f));
    f.devTest.OrgPosZ(4);
    EXPECT_EQ(f.Frame3D().OriginPos(), Vec3(0, 0, 4));
    // Both counts are made positive again before the frame's size is checked, so this test says
    // nothing about how a frame treats a negative count.
    f.devTest.GridXSize(3);
    f.devTest.GridZSize(2);
    EXPECT_EQ(f.Frame3D().Size(), Vec3(3, 1, 2));
    // Drops the lines of the earlier pushes, so the exact comparison proves that showing the grid
    // logs this one line.
    f.log.Clear();
    f.devTest.ShowGrid(true);
    EXPECT_EQ(f.log.Tagged(), std::vector<std::string>{"I:changeGridShow:True"});
}

TEST(DevTest, ASizeControlHoldsValuesBeyondAnIntegerInsideIt) {
    HarnessFixture f;
    f.devTest.GridXSize(std::numeric_limits<float>::quiet_NaN());
    // Far above the int32 range, so the upper limit is stored; minus infinity below gives the
    // lower one.
    f.devTest.GridYSize(1e30f);
    f.devTest.GridZSize(-std::numeric_limits<float>::infinity());
    EXPECT_EQ(f.devTest.gridXSize, 0);
    EXPECT_EQ(f.devTest.gridYSize, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(f.devTest.gridZSize, std::numeric_limits<int32_t>::min());
}

TEST(DevTest, RotateByZTurnsModelOneAboutZOnly) {
    HarnessFixture f;
    GLTFComponent& model = f.LoadTestModel("1");
    f.devTest.RotateByZ();
    // Two presses of 45 make 90 about z. The vertical angle has to stay at 90: if the added
    // quarter turn were not taken off, it would grow with each press.
    f.devTest.RotateByZ();
    const Vec3 angles = model.GetTransform().LocalEulerAngles();
    // Compared with a tolerance, as the angles are read back from the transform and may carry
    // rounding.
    EXPECT_NEAR(angles.x, 0, 1e-3);
    EXPECT_NEAR(angles.y, 90, 1e-3);
    EXPECT_NEAR(angles.z, 90, 1e-3);
}

TEST(DevTest, MoveByZAndTheColliderOfModelSix) {
    HarnessFixture f;
    GLTFComponent& one = f.LoadTestModel("1");
    const Vec3 before = one.GetTransform().Position();
    f.devTest.MoveByZ();
    EXPECT_EQ(one.GetTransform().Position(), before + Vec3(0, 0, 10));

    f.devTest.CalcGltfBounds();
    // Model "6" is not loaded yet, so there is no box and the corners keep their initial zeros.
    EXPECT_EQ(f.devTest.collider[1], Vec3());
    f.LoadTestModel("6");
    f.devTest.CalcGltfBounds();
    EXPECT_EQ(f.devTest.collider, *f.view.Site().Models()->GetGltfColliderPos("6"));
    // Equality alone would also hold for two empty boxes; this requires a box with real height,
    // its upper corner second.
    EXPECT_GT(f.devTest.collider[1].y, f.devTest.collider[0].y);
}

TEST(DevTest, SetCameraTypeSwitchesBetweenPerspectiveAndOrthographic) {
    HarnessFixture f;
    CameraController& camera = *f.view.Site().CameraFacade();
    f.devTest.SetCameraType();
    EXPECT_EQ(camera.cameraType, CameraController::CAMERA_ORTHO);
    f.devTest.SetCameraType();
    EXPECT_EQ(camera.cameraType, CameraController::CAMERA_PERSP);
    // An unknown type must lead to orthographic, as perspective does, and not be left stuck.
    camera.cameraType = 5;
    f.devTest.SetCameraType();
    EXPECT_EQ(camera.cameraType, CameraController::CAMERA_ORTHO);
}

}  // namespace
}  // namespace siteview
