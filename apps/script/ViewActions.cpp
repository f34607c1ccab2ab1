// ViewActions: taps as touches or as the mouse, and the camera line.
#include "apps/script/ViewActions.h"

#include "bridge/Util.h"
#include "camera/CameraControllerAndroid.h"
#include "engine/camera/Camera.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

// Without a camera controller the answer is false, so a tap falls back to the mouse.
bool ReadsTouches(const SiteView& view) {
    const CameraControllerAndroid* cameraController = view.Site().CameraFacade();
    return cameraController && cameraController->buildType == CameraController::TYPE_ANDROID;
}

}  // namespace

// Only hands over the input and runs no frame: the caller lets one pass before ReleaseTap.
void PressTap(SiteView& view, Vec2 position) {
    if (ReadsTouches(view)) {
        view.SetTouches({{0, TouchPhase::Began, position}});
    } else {
        view.SetMouse(position, true, false, false);
    }
}

// Asks ReadsTouches again instead of remembering the press, so the build type must not change
// between the two halves. Finger 0 is the one PressTap began.
void ReleaseTap(SiteView& view, Vec2 position) {
    if (ReadsTouches(view)) {
        view.SetTouches({{0, TouchPhase::Ended, position}});
    } else {
        view.SetMouse(position, false, false, false);
    }
}

// A missing camera is printed as an event, not thrown.
void PrintCamera(SiteView& view, ScriptOutput& output) {
    const Camera* camera = view.GetScene().MainCamera();
    if (!camera) {
        output.Event({"script", "no main camera"});
        return;
    }
    const Transform& transform = camera->GetTransform();
    output.Event({"camera", Help::Util::ToJavaString(transform.Position()),
                  Help::Util::ToJavaString(transform.EulerAngles())});
}

}  // namespace siteview
