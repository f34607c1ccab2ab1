// CameraController: the frame step, the gestures and the camera operations.
#include "camera/CameraController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "bridge/HostChannel.h"
#include "bridge/NumberText.h"
#include "camera/TwoFingerGesture.h"
#include "engine/camera/Camera.h"
#include "engine/input/InputState.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/math/TextForm.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"

namespace siteview {
namespace {

// Moves a camera over a ground plane from mouse or touch input and passes its rotation on. Each
// frame OnLateUpdate picks the step for the build type; the step turns a press into a click, a
// pan, an orbit or a zoom, and UpdateCompass then uses the resulting angles. Pans, orbits and
// perspective zooms work from ground points, and a point that is not finite cancels the move. The
// stored pointer positions and the last finger vector carry a gesture from one frame to the next.
constexpr float INF = std::numeric_limits<float>::infinity();
// The ground point of a ray that never meets the ground.
constexpr Vec3 NO_GROUND_POINT{INF, INF, INF};

Vec3 ScreenPosition(const Vec2& position) { return {position.x, position.y, 0}; }

}  // namespace

Camera* CameraController::ViewCamera() const {
    // The component lookup serves calls made before OnFirstFrame has filled mCamera, such as
    // SetCameraType reaching HandleType. It may find nothing either, so callers test the result.
    if (Camera* camera = mCamera.Get()) return camera;
    return Object().GetComponent<Camera>();
}

float CameraController::ViewAspect() const {
    if (const Camera* camera = ViewCamera()) return camera->Aspect();
    return static_cast<float>(GetScene().ScreenWidth()) / static_cast<float>(GetScene().ScreenHeight());
}

void CameraController::RemapReferences(const CloneMap& map) {
    map.Remap(mCamera);
    map.Remap(compassButton);
}

void CameraController::OnFirstFrame() {
    Camera* camera = Object().GetComponent<Camera>();
    mCamera = camera ? MakeRef(*camera) : Ref<Camera>();
    Object().SetName("CameraController");
    lastMouseScreenPosition = GetScene().Input().MousePosition();
    thisMouseScreenPosition = lastMouseScreenPosition;
    const Vec3 angles = GetTransform().EulerAngles();
    rotateX = angles.y;
    // The starting tilt is the middle of the limits, 30 for 10 and 50, whatever tilt the object
    // had; yaw and roll are kept.
    rotateY = (headingMax + headingMin) / 2;
    GetTransform().SetRotation(Quat::Euler(rotateY, rotateX, angles.z));
    compassButton = Ref<SceneObject>();
    if (SceneObject* compass = GetScene().Find("CompassButton")) {
        compassButton = compass->SelfRef();
        compass->SetActive(buildType == TYPE_PC);
    }
    HandleType();
}

void CameraController::OnLateUpdate() {
    const double now = GetScene().Time().RealtimeSinceStartup();
    if (buildType == TYPE_ANDROID) {
        StepAndroid(now);
    } else if (buildType == TYPE_PC) {
        // The step runs before UpdateCompass so that the compass and the host get this frame's
        // rotation. The frame of a left press moves nothing and skips both.
        if (!StepDesktop(now)) return;
    }
    UpdateCompass();
}

bool CameraController::StepDesktop(double now) {
    const InputState& input = GetScene().Input();
    if (input.GetMouseButtonDown(MouseButton::Left)) {
        downTimeStamp = now;
        lastMouseScreenPosition = input.MousePosition();
        return false;
    }
    // With a threshold of 0.2 seconds a press from 10.0 to 10.15 is a click, while one ending at
    // 10.5 takes the ordinary drag step. On a click frame pan, orbit and wheel are left out.
    if (input.GetMouseButtonUp(MouseButton::Left) && now - downTimeStamp <= clickTimeThreshold) {
        ConsumeClick(input.MousePosition());
    } else {
        HandlePcInteraction();
    }
    return true;
}

void CameraController::StepAndroid(double now) {
    const InputState& input = GetScene().Input();
    if (input.TouchCount() >= 2) {
        HandleAndroidInteraction();
        return;
    }
    if (input.TouchCount() != 1) return;
    const Touch& touch = input.GetTouch(0);
    const Vec3 position = ScreenPosition(touch.position);
    switch (touch.phase) {
        case TouchPhase::Began:
            lastMouseScreenPosition = position;
            downTimeStamp = now;
            break;
        case TouchPhase::Ended:
            if (now - downTimeStamp <= clickTimeThreshold) {
                ConsumeClick(position);
                lastMouseScreenPosition = position;
                thisMouseScreenPosition = position;
            } else {
                // HandleAndroidInteraction pans on Moved alone, so for a long press that ends, as
                // for Stationary and Canceled below, it only drops the old finger vector.
                HandleAndroidInteraction();
            }
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            HandleAndroidInteraction();
            break;
    }
}

void CameraController::ConsumeClick(const Vec3& screenPosition) { interactions.Offer(screenPosition); }

void CameraController::HandlePcInteraction() {
    const InputState& input = GetScene().Input();
    thisMouseScreenPosition = input.MousePosition();
    // Pan, orbit and zoom may all run in one frame, each working from the transform the one before
    // it left.
    if (input.GetMouseButton(MouseButton::Left)) TranslateCamera();
    if (input.GetMouseButton(MouseButton::Right)) OrbitAboutScreenCenter();
    if (const float wheel = input.MouseScrollDelta(); wheel != 0) ScaleCamera(wheel);
    // Stored even with no button held, so that a right drag starts from the pointer's place a
    // frame earlier and not from the end of an older drag.
    lastMouseScreenPosition = input.MousePosition();
}

void CameraController::OrbitAboutScreenCenter() {
    const Vec3 center = ScreenCenterInHorizon();
    if (!center.IsFinite()) return;
    // With a rotateSpeed of 10 and a frame of 0.02 seconds the step is 0.2: a pointer change of 50
    // in x adds 10 to the yaw, and 50 in y takes a tilt of 30 to 20.
    const float step = static_cast<float>(GetScene().Time().DeltaTime()) * rotateSpeed;
    const float yaw = rotateX + (thisMouseScreenPosition.x - lastMouseScreenPosition.x) * step;
    const float tilt =
        Clamp(rotateY - (thisMouseScreenPosition.y - lastMouseScreenPosition.y) * step, headingMin, headingMax);
    if (!std::isfinite(yaw) || !std::isfinite(tilt)) return;
    const Quat orbit = Quat::Euler(tilt, enableFlatRotation ? yaw : 0, 0);
    // The offset points straight back along z at the current distance. Turning it by the orbit
    // moves the camera on a sphere about the centre, so orbiting does not zoom.
    const Vec3 position = center + orbit * Vec3(0, 0, -Vec3::Distance(GetTransform().Position(), center));
    const Vec3 view = (center - position).Normalized();
    if (!position.IsFinite() || view == Vec3::Zero()) return;
    // The kept angles change only after the checks above, so a rejected step leaves both them and
    // the transform as they were.
    rotateX = yaw;
    rotateY = tilt;
    const Vec3 look = Quat::LookRotation(view).EulerAngles();
    GetTransform().SetPosition(position);
    GetTransform().SetRotation(Quat::Euler(look.x, look.y, 0));
}

void CameraController::HandleAndroidInteraction() {
    const InputState& input = GetScene().Input();
    if (input.TouchCount() == 1) {
        const Touch& touch = input.GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            thisMouseScreenPosition = ScreenPosition(touch.position);
            TranslateCamera();
            lastMouseScreenPosition = thisMouseScreenPosition;
        }
        // With one finger down there is no pair, so a later two-finger gesture must not be
        // compared with the old vector.
        lastVp.reset();
        return;
    }
    if (input.TouchCount() < 2) return;
    const Touch& first = input.GetTouch(0);
    const Touch& second = input.GetTouch(1);
    const Vec2 fingerVector = second.position - first.position;
    if (second.phase == TouchPhase::Began) {
        lastVp = fingerVector;
        return;
    }
    const float firstAngle = ScreenAngle(first.deltaPosition, fingerVector);
    const float secondAngle = ScreenAngle(second.deltaPosition, fingerVector);
    switch (ClassifyTwoFingerGesture(firstAngle, secondAngle)) {
        // Spreading the fingers from 300 to 400 apart gives 100 * 0.005 = 0.5, a positive step
        // that zooms in; closing them gives a negative one.
        case TwoFingerGesture::Pinch:
            if (lastVp == fingerVector) return;
            // Without a previous finger vector there is nothing to compare
            // with: the vector is only recorded.
            if (lastVp) ScaleCamera((fingerVector.Magnitude() - lastVp->Magnitude()) * touchesZoomSpeedFix);
            break;
        case TwoFingerGesture::Tilt:
            TiltWithTwoFingers(first.deltaPosition, second.deltaPosition);
            break;
        case TwoFingerGesture::Twist:
            TwistWithTwoFingers(fingerVector);
            break;
    }
    lastVp = fingerVector;
}

void CameraController::TiltWithTwoFingers(const Vec2& firstDelta, const Vec2& secondDelta) {
    // The finger that moved further in the first finger's direction sets the tilt: 4 and 8 give 8,
    // -4 and -8 give -8.
    const float movement =
        firstDelta.y > 0 ? std::max(firstDelta.y, secondDelta.y) : std::min(firstDelta.y, secondDelta.y);
    const Vec3 angles = GetTransform().EulerAngles();
    // A movement of 8 turns by 8 * 10 * 0.0625 = 5, so a tilt of 30 becomes 35. Unlike the mouse
    // orbit, no frame time enters.
    const float tilt = Clamp(movement * rotateSpeed * touchesHeadingSpeedFix + angles.x, headingMin, headingMax);
    GiveRotationAndLetCameraFaceTarget(ScreenCenterInHorizon(), Quat::Euler(tilt, angles.y, angles.z));
}

void CameraController::TwistWithTwoFingers(const Vec2& fingerVector) {
    // Without a previous finger vector the twist has no angle: the vector is
    // only recorded.
    if (!enableFlatRotation || !lastVp) return;
    const float turn = ScreenAngle(*lastVp, fingerVector);
    const Vec3 angles = GetTransform().EulerAngles();
    GiveRotationAndLetCameraFaceTarget(ScreenCenterInHorizon(), Quat::Euler(angles.x, angles.y + turn, angles.z));
}

void CameraController::GiveRotationAndLetCameraFaceTarget(const Vec3& target, const Quat& rotation) {
    const float distance = Vec3::Distance(GetTransform().Position(), target);
    const Vec3 position = target + rotation * Vec3(0, 0, -distance);
    // Checked before either write, so that the camera does not get the new rotation without the
    // matching position.
    if (!target.IsFinite() || !position.IsFinite()) return;
    GetTransform().SetRotation(rotation);
    GetTransform().SetPosition(position);
}

void CameraController::TranslateCamera() {
    // If the pointer went from ground x 2 to ground x 5, the camera moves by -3 in x, which brings
    // the grabbed point back under the pointer. In perspective both points lie on the ground, so
    // the height stays.
    const Vec3 moved = GetTransform().Position() + ScreenPointToHorizon(lastMouseScreenPosition) -
                       ScreenPointToHorizon(thisMouseScreenPosition);
    // A ground point that is not finite makes the sum not finite too.
    if (moved.IsFinite()) GetTransform().SetPosition(moved);
}

void CameraController::ScaleCamera(float deltaVal) {
    // Any type but CAMERA_PERSP resizes the view instead of moving the camera. With orthoZoomSpeed
    // at 0.5 a delta of 0.5 takes a size of 10 to 7.5; a delta of 2 would give 0 and is dropped.
    if (cameraType != CAMERA_PERSP) {
        Camera* camera = ViewCamera();
        if (!camera) return;
        const float size = camera->orthographicSize * (1 - orthoZoomSpeed * deltaVal);
        if (size > 0 && std::isfinite(size)) camera->orthographicSize = size;
        return;
    }
    const Vec3 center = ScreenCenterInHorizon();
    if (!center.IsFinite()) return;
    const Vec3 position = GetTransform().Position();
    const float distance = Vec3::Distance(position, center);
    // At distance 100 with limits 1 and 1000 the fraction is about 0.1 and the factor about 1.4,
    // so a delta of 1 moves roughly 14 units at zoomSpeed 10.
    const float range = zoomMax - zoomMin;
    // An empty range counts any distance as the far end.
    const float fraction = range == 0 ? 1.0f : Clamp(distance / range, 0.0f, 1.0f);
    // Far from the ground the steps grow, up to five times as long.
    const float speedUp = std::lerp(1.0f, 5.0f, fraction);
    const Vec3 candidate = position + (center - position).Normalized() * (zoomSpeed * speedUp * deltaVal);
    const float candidateDistance = Vec3::Distance(candidate, center);
    // A step that would end outside the limits is dropped whole, not shortened; Zoom clamps
    // instead.
    if (candidate.IsFinite() && candidateDistance >= zoomMin && candidateDistance <= zoomMax) {
        GetTransform().SetPosition(candidate);
    }
}

void CameraController::Zoom(float ratio) {
    const Vec3 center = ScreenCenterInHorizon();
    if (!center.IsFinite()) return;
    const Vec3 offset = (GetTransform().Position() - center) * (ratio + 1);
    const Vec3 direction = offset.Normalized();
    if (direction == Vec3::Zero()) return;
    const Vec3 position = center + direction * Clamp(offset.Magnitude(), zoomMin, zoomMax);
    if (position.IsFinite()) GetTransform().SetPosition(position);
}

void CameraController::ResetNorth() {
    const Vec3 center = ScreenCenterInHorizon();
    if (!center.IsFinite()) return;
    const Vec3 position = GetTransform().Position();
    const float height = position.y - center.y;
    const float horizontalDistance = Vec3(position.x - center.x, 0, position.z - center.z).Magnitude();
    // Height and horizontal distance are kept, so the old tilt still fits: from (30, 50, 40) about
    // the origin the camera goes to (0, 50, -50).
    const Vec3 south = center + Vec3(0, height, -horizontalDistance);
    if (!south.IsFinite()) return;
    const Vec3 angles = GetTransform().EulerAngles();
    GetTransform().SetPosition(south);
    GetTransform().SetRotation(Quat::Euler(angles.x, 0, angles.z));
    // The next mouse orbit adds to rotateX; the old value would swing the view back.
    rotateX = 0;
}

void CameraController::LookAtSphere(const Vec3& center, float radius, float padding) {
    Log::Info("look at sphere:" + ToText(center) + ",radius:" + NumberText::WriteFloat(radius));
    Camera* camera = ViewCamera();
    if (!camera) return;
    const float verticalFov = camera->fieldOfView * DEG2RAD;
    const float horizontalFov = GetHorizontalFOVRad(verticalFov);
    const float paddedRadius = radius + padding;
    const Vec3 forward = GetTransform().Forward();
    if (cameraType == CAMERA_ORTHO) {
        // The size must cover the padded radius in height and, times the aspect, in width: a
        // padded radius of 10 at aspect 0.5 needs 20.
        const float size = std::max(paddedRadius, paddedRadius / ViewAspect());
        // Distance does not change the scale in this projection, so the camera only has to stand
        // clear, one unit outside the sphere's surface.
        GetTransform().SetPosition(center - forward * (radius + 1));
        if (std::isfinite(size)) camera->orthographicSize = size;
    } else if (cameraType == CAMERA_PERSP) {
        const float verticalSpan = std::atan(verticalFov / 2);
        const float horizontalSpan = std::atan(horizontalFov / 2);
        if (verticalSpan == 0 || horizontalSpan == 0) return;
        const float distance = std::max(paddedRadius / verticalSpan, paddedRadius / horizontalSpan);
        GetTransform().SetPosition(center - forward * distance);
    }
}

// The aspect scales the tangent of the half angle, not the angle itself: 90 degrees at aspect 2
// gives 2 * atan(2), about 127 degrees or 2.21 radians.
float CameraController::GetHorizontalFOVRad(float vFOVRad) const {
    return 2 * std::atan(std::tan(vFOVRad / 2) * ViewAspect());
}

void CameraController::HandleType() {
    Camera* camera = ViewCamera();
    if (!camera) return;
    if (cameraType == CAMERA_ORTHO) {
        camera->orthographic = true;
    } else if (cameraType == CAMERA_PERSP) {
        camera->orthographic = false;
    }
}

void CameraController::SetCameraType(int32_t type) {
    cameraType = type;
    HandleType();
}

void CameraController::SetBuildType(int32_t type) {
    switch (type) {
        case TYPE_PC:
            Log::Info("SetBuildType:TYPE_PC");
            break;
        case TYPE_ANDROID:
            Log::Info("SetBuildType:TYPE_ANDROID");
            break;
        default:
            Log::Info("SetBuildType:unkonwn type" + std::to_string(type));
            break;
    }
    buildType = type;
    // Each switch to Android builds the plugin anew. Going back to the desktop type keeps it, so
    // the rotation is still reported.
    if (type == TYPE_ANDROID) cameraPlugin.emplace(GetScene().GetServices().Find<HostChannel>());
}

void CameraController::SetCompassEnable(bool enable) {
    if (SceneObject* compass = compassButton.Get()) compass->SetActive(enable);
}

void CameraController::UpdateCompass() {
    // A hidden compass is not turned, but the rotation below is still reported.
    if (SceneObject* compass = compassButton.Get(); compass && compass->ActiveSelf()) {
        compass->transform.SetLocalEulerAngles({0, 0, GetTransform().EulerAngles().y});
    }
    if (cameraPlugin) cameraPlugin->ReturnOnCameraRotation(GetTransform().EulerAngles());
}

Vec3 CameraController::ScreenCenterInHorizon() const {
    return InsertInHorizonOfCameraPositionAndVector(GetTransform().Forward(), GetTransform().Position());
}

Vec3 CameraController::ScreenPointToHorizon(const Vec3& screenPoint) const {
    if (cameraType != CAMERA_PERSP && cameraType != CAMERA_ORTHO) return Vec3::Zero();
    const Camera* mainCamera = GetScene().MainCamera();
    if (!mainCamera) return NO_GROUND_POINT;
    const Vec3 direction = mainCamera->ScreenPointToRay(screenPoint).direction;
    // In perspective each ray starts at the camera; in the orthographic view the rays are parallel
    // and each has its own start.
    const Vec3 org = cameraType == CAMERA_PERSP ? GetTransform().Position()
                                                : mainCamera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    return InsertInHorizonOfCameraPositionAndVector(direction, org);
}

Vec3 CameraController::InsertInHorizonOfCameraPositionAndVector(const Vec3& direction, const Vec3& org) const {
    const float height = GetTransform().Position().y;
    // A camera on the ground sees no ground point ahead of it.
    if (height == 0) return NO_GROUND_POINT;
    // Dividing by t stretches the direction until it has dropped by the camera's height: at height
    // 10 a direction of (0, -0.5, 0.866) gives t = 0.05 and an offset of (0, -10, 17.32). From
    // above the ground, an upward direction makes t negative and puts the point behind org.
    const float t = -direction.y / height;
    if (t == 0) {
        Log::Info("error direction");
        return NO_GROUND_POINT;
    }
    return org + direction / t;
}

}  // namespace siteview
