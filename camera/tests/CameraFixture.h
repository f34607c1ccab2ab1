// CameraFixture: a camera scene for the controller's tests: a main camera
// with the Android facade on "CameraController", a "CompassButton", a
// recording host channel, a captured log, and a click probe in the chain. The
// view is 100 × 100 pixels, so the aspect is 1 and the centre is (50, 50).
#pragma once

#include <string>
#include <vector>

#include "bridge/IInteraction.h"
#include "bridge/MessageDispatcher.h"
#include "bridge/RecordingHostChannel.h"
#include "camera/CameraControllerAndroid.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"

namespace siteview::testing {

// Takes every click and remembers where it was.
class ClickProbe : public Cloneable<ClickProbe, IInteraction> {
public:
    std::vector<Vec3> clicks;

    bool ConsumeClick(const Vec3& screenPosition) override {
        clicks.push_back(screenPosition);
        return true;
    }
};

struct CameraFixture {
    static constexpr double FRAME = 1.0 / 60;

    LogCapture log;
    LogSinkScope logScope{log};
    VirtualClock clock;
    Scene scene{clock};
    RecordingHostChannel channel;
    SceneObject& cameraObject = scene.CreateObject("CameraController");
    Camera& camera = cameraObject.AddComponent<Camera>();
    CameraControllerAndroid& controller = cameraObject.AddComponent<CameraControllerAndroid>();
    SceneObject& compass = scene.CreateObject("CompassButton");
    ClickProbe& probe = scene.CreateObject("Probe").AddComponent<ClickProbe>();

    CameraFixture() {
        scene.GetServices().Provide<HostChannel>(channel);
        scene.SetScreenSize(100, 100);
        camera.isMain = true;
        camera.farClipPlane = 10000;
        cameraObject.transform.SetPosition({0, 50, -50});
        controller.interactions.Add(probe);
    }

    Transform& CameraTransform() { return cameraObject.transform; }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(FRAME);
            scene.RunFrame(FRAME);
        }
    }

    void Send(const std::string& method, const std::string& payload) {
        MessageDispatcher(scene).Dispatch("CameraController", method, payload);
    }

    // One frame with the mouse at (x, y) and these buttons held.
    void Mouse(float x, float y, bool left = false, bool right = false) {
        scene.Feed().SetMouse({x, y}, left, right, false);
        Frames();
    }

    void Touches(std::vector<TouchPoint> points) {
        scene.Feed().SetTouches(std::move(points));
        Frames();
    }

    // Places the camera after the first frame has set its start rotation.
    void Place(const Vec3& position, const Vec3& eulerAngles) {
        CameraTransform().SetPosition(position);
        CameraTransform().SetEulerAngles(eulerAngles);
    }
};

}  // namespace siteview::testing
