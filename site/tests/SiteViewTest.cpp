// The view a host holds: the assembled site scene and the routing of messages
// from the engine's thread and from others.
#include <gtest/gtest.h>

#include <thread>

#include "bridge/RecordingHostChannel.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/time/VirtualClock.h"
#include "projection/Project.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

// Reads a view's results straight from its scene, its input state and its draw lists, with no
// picture taken. ViewFixture builds the view on the test's own thread, so that thread counts as
// the engine's; two tests start a second thread and join it before they look. The clock, the
// channel and the log sink are declared before the view, so they are built first and destroyed
// last: the view's references stay valid, and lines logged during assembly reach the capture.
struct ViewFixture {
    VirtualClock clock;
    RecordingHostChannel channel;
    LogCapture log;
    LogSinkScope scope{log};
    SiteView view{clock, channel};

    // Moves the clock by the same step it passes as delta, so that the two agree.
    void Frame() {
        clock.Advance(1.0 / 60);
        view.RunFrame(1.0 / 60);
    }
};

// No frame is run here: the scene must be complete once the constructor returns.
TEST(SiteScene, AssemblesTheNamedPartsWithTheirStartValues) {
    ViewFixture f;
    Scene& scene = f.view.GetScene();
    Camera* camera = scene.MainCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Object().Name(), "CameraController");
    EXPECT_EQ(camera->GetTransform().Position(), Vec3(0, 50, -50));
    EXPECT_EQ(camera->GetTransform().EulerAngles(), Vec3(0, 0, 0));
    EXPECT_EQ(camera->fieldOfView, 60);
    EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.3f);
    EXPECT_EQ(camera->farClipPlane, 10000);

    SceneObject* canvas = scene.Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    SceneObject* compass = scene.Find("CompassButton");
    ASSERT_NE(compass, nullptr);
    EXPECT_EQ(compass->Parent(), canvas);

    EXPECT_FALSE(f.view.Site().AnchorCube()->ActiveSelf());
    EXPECT_FALSE(f.view.Site().AnchorPlane()->ActiveSelf());
    EXPECT_EQ(scene.Find("Project"), &f.view.Site().Overlay()->Object());
    EXPECT_FALSE(f.view.Site().Overlay()->drawAxis);
    EXPECT_TRUE(f.log.Lines().empty());
}

// Builds its own view, because settings go in through the constructor and the fixture's view takes
// the defaults.
TEST(SiteScene, LightsTheViewAsItsSettingsSay) {
    VirtualClock clock;
    RecordingHostChannel channel;
    SiteSettings settings;
    settings.lighting.sunDirection = {0, -1, 0};
    settings.lighting.exposure = 0.5f;
    settings.lighting.shadows = false;
    SiteView view{clock, channel, settings};
    view.RunFrame(1.0 / 60);
    // Stops the test here if nothing was drawn, since front() on an empty list is undefined.
    ASSERT_FALSE(view.GetScene().LastFrame().empty());
    const FrameDrawList& list = view.GetScene().LastFrame().front();
    EXPECT_EQ(list.lighting, settings.lighting);
    EXPECT_TRUE(list.skyBackground);
}

TEST(SiteView, MessagesOnTheEngineThreadBetweenFramesTakeEffectAtOnce) {
    ViewFixture f;
    f.view.Send("Project", "ShowAxis", "true");
    EXPECT_TRUE(f.view.Site().Overlay()->drawAxis);
    EXPECT_FALSE(f.view.HasPendingWork());
}

// The order shows in the two ShowAxis messages: "true" then "false" leaves the axis off, the
// reverse would leave it on. Off is also the start value, so the anchor cube turning active is
// what proves that the queue was delivered.
TEST(SiteView, MessagesFromOtherThreadsWaitForTheNextFrameInOrder) {
    ViewFixture f;
    std::thread host([&] {
        f.view.Send("Project", "ShowAxis", "true");
        f.view.Send("Project", "ShowAxis", "false");
        f.view.Send("Project", "ShowAnchorCube", "true");
        f.view.SetSize(800, 600);
    });
    host.join();
    EXPECT_TRUE(f.view.HasPendingWork());
    // The cube starts inactive, so this shows that its message has not been applied yet.
    EXPECT_FALSE(f.view.Site().AnchorCube()->ActiveSelf());

    f.Frame();
    EXPECT_FALSE(f.view.Site().Overlay()->drawAxis);
    EXPECT_TRUE(f.view.Site().AnchorCube()->ActiveSelf());
    EXPECT_EQ(f.view.GetScene().ScreenWidth(), 800);
    EXPECT_FALSE(f.view.HasPendingWork());
}

TEST(SiteView, InputFromAnotherThreadIsSeenByTheNextFrame) {
    ViewFixture f;
    std::thread host([&] { f.view.SetMouse({10, 20}, true, false, false); });
    host.join();
    f.Frame();
    const InputState& input = f.view.GetScene().Input();
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_EQ(input.MousePosition(), Vec3(10, 20, 0));
}

}  // namespace
}  // namespace siteview
