// CameraController: navigation of the site camera against the ground plane
// (y = 0), click detection, the compass and the rotation report.
//
// It sits on the camera's scene object and, every frame after all other
// updates, reads the pointer input of its build: the mouse for the desktop
// build (left button pans, right button orbits about the ground point at the
// screen centre, the wheel zooms) or touches for the Android build (one finger
// pans, two fingers pinch, tilt or twist). A press released within
// clickTimeThreshold seconds of real time is a click, offered along
// `interactions`. Afterwards the compass is turned by the yaw and, once the
// build type was set to Android, the rotation goes to the host.
//
// A screen point becomes a ground point where its ray meets the ground. When
// there is none (a ray parallel to the ground, a camera at height 0) the
// helpers give a point that is not finite, and any step that would use it
// leaves the camera where it was.
//
// It owns cameraPlugin and the click chain's handles; the camera, the compass
// and the registries in the chain are scene objects it only refers to. The
// host commands are added by CameraControllerAndroid.
#pragma once

#include <cstdint>
#include <optional>

#include "bridge/ClickChain.h"
#include "camera/CameraPlugin.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace siteview {

class Camera;
class SceneObject;

class CameraController : public Cloneable<CameraController> {
public:
    static constexpr int32_t CAMERA_PERSP = 0;
    static constexpr int32_t CAMERA_ORTHO = 1;
    static constexpr int32_t TYPE_PC = 0;
    static constexpr int32_t TYPE_ANDROID = 1;

    // Projection: CAMERA_PERSP or CAMERA_ORTHO; other values select neither.
    int32_t cameraType = CAMERA_PERSP;
    float zoomSpeed = 10;
    // Limits of the distance from the camera to the screen-centre ground point.
    float zoomMin = 1;
    float zoomMax = 1000;
    float rotateSpeed = 10;
    // Limits of the tilt, degrees.
    float headingMax = 50;
    float headingMin = 10;
    // Whether orbit and twist may change the yaw.
    bool enableFlatRotation = true;
    float touchesZoomSpeedFix = 0.005f;
    float touchesHeadingSpeedFix = 0.0625f;
    // Longest press, in seconds, that still counts as a click.
    float clickTimeThreshold = 0.2f;
    float orthoZoomSpeed = 0.5f;
    Vec3 lastMouseScreenPosition;
    Vec3 thisMouseScreenPosition;
    // Yaw and tilt kept by the mouse orbit; touch gestures do not touch them.
    float rotateX = 0;
    float rotateY = 0;
    // TYPE_PC or TYPE_ANDROID; other values switch navigation off.
    int32_t buildType = TYPE_PC;
    // The finger vector of the previous two-finger step.
    std::optional<Vec2> lastVp;
    Ref<Camera> mCamera;
    Ref<SceneObject> compassButton;
    // Made when the build type is set to TYPE_ANDROID, and never removed.
    std::optional<JavaProject::CameraPlugin> cameraPlugin;
    ClickChain interactions;
    // Real time, in seconds since start-up, at which the current press began;
    // kept in double so that a press of exactly clickTimeThreshold on a frame
    // clock counts the same however long the view has run.
    double downTimeStamp = 0;

    // Backs the camera off along its view direction until the sphere fits the
    // view; the rotation is kept.
    void LookAtSphere(const Vec3& center, float radius, float padding);
    void SetCompassEnable(bool enable);
    // Turns the view to yaw 0 about the screen-centre ground point.
    void ResetNorth();
    void SetCameraType(int32_t type);
    void SetBuildType(int32_t type);
    // Scales the distance to the screen-centre ground point by 1 + ratio,
    // within the zoom limits.
    void Zoom(float ratio);

    // Where the camera's forward ray meets the ground.
    Vec3 ScreenCenterInHorizon() const;
    // Where the main camera's ray through a screen point meets the ground;
    // (0, 0, 0) for a camera type that is neither projection, not finite
    // when the scene has no main camera.
    Vec3 ScreenPointToHorizon(const Vec3& screenPoint) const;
    // Where the line from org along direction meets the ground, measured with
    // the camera's height; logs "error direction" for a direction parallel to
    // the ground.
    Vec3 InsertInHorizonOfCameraPositionAndVector(const Vec3& direction, const Vec3& org) const;
    float GetHorizontalFOVRad(float vFOVRad) const;

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnFirstFrame() override;
    void OnLateUpdate() override;

    // Applies cameraType to the camera's projection.
    void HandleType();
    // Offers a click along interactions; the first registry that takes it ends the offer.
    void ConsumeClick(const Vec3& screenPosition);
    void HandlePcInteraction();
    void HandleAndroidInteraction();
    // Turns the camera to rotation and places it to look at target from its current distance.
    void GiveRotationAndLetCameraFaceTarget(const Vec3& target, const Quat& rotation);
    // Pans so that the ground under the pointer follows the pointer.
    void TranslateCamera();
    void UpdateCompass();
    // Zooms by one wheel or pinch step; positive moves towards the screen centre.
    void ScaleCamera(float deltaVal);

private:
    // mCamera, or before the first frame the camera on this object.
    Camera* ViewCamera() const;
    float ViewAspect() const;
    // The desktop step; false on the frame the left button went down.
    bool StepDesktop(double now);
    void StepAndroid(double now);
    void OrbitAboutScreenCenter();
    void TiltWithTwoFingers(const Vec2& firstDelta, const Vec2& secondDelta);
    void TwistWithTwoFingers(const Vec2& fingerVector);
};

}  // namespace siteview
