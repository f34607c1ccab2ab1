// SiteScene: the objects of the site scene and their start-up values.
#include "site/SiteScene.h"

#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"
#include "projection/Project.h"

namespace siteview {

SiteScene::SiteScene(Scene& scene, const SiteSettings& settings) {
    SceneObject& cameraObject = scene.CreateObject("CameraController");
    cameraObject.transform.SetPosition({0, 50, -50});
    cameraObject.transform.SetEulerAngles({0, 0, 0});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = CAMERA_FIELD_OF_VIEW;
    camera.nearClipPlane = CAMERA_NEAR;
    camera.farClipPlane = CAMERA_FAR;
    camera.isMain = true;
    camera_ = MakeRef(camera);

    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas_ = canvas.SelfRef();
    compassButton_ = scene.CreateObject("CompassButton", &canvas).SelfRef();

    SceneObject& anchorCube = scene.CreateObject("AnchorCube");
    anchorCube_ = anchorCube.SelfRef();
    SceneObject& anchorPlane = scene.CreateObject("AnchorPlane");
    anchorPlane.SetActive(false);
    anchorPlane_ = anchorPlane.SelfRef();

    // Made inactive so that the references are in place before the
    // component's creation, which hides the cube.
    SceneObject& projectObject = scene.CreateObject("Project");
    projectObject.SetActive(false);
    Project& overlay = projectObject.AddComponent<Project>();
    overlay.cube = anchorCube_;
    overlay.plane = anchorPlane_;
    overlay.drawAxis = settings.drawAxis;
    project_ = MakeRef(overlay);
    projectObject.SetActive(true);
}

}  // namespace siteview
