// SiteScene: the objects of the site scene and their start-up values.
#include "site/SiteScene.h"

#include "bridge/ClickChain.h"
#include "camera/CameraControllerAndroid.h"
#include "engine/camera/Camera.h"
#include "engine/graphics/Primitives.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "grids/GridFrame.h"
#include "grids/GridFrameTemplate.h"
#include "grids/GridManagerAndroid.h"
#include "markers/CodeInfoWindow.h"
#include "markers/InfoWindowTemplate.h"
#include "markers/Marker.h"
#include "markers/MarkerManagerAndroid.h"
#include "markers/MarkerTemplates.h"
#include "models/GLTFComponent.h"
#include "models/GtlfManagerAndroid.h"
#include "models/StreamingAssetsFolder.h"
#include "polygons/BuildingPolygon.h"
#include "polygons/Polygon.h"
#include "polygons/PolygonManagerAndroid.h"
#include "projection/Project.h"
#include "projection/ProjectionManagerAndroid.h"
#include "site/CompassPicture.h"

namespace siteview {
namespace {

constexpr float COMPASS_MARGIN = 16;
// From the view's top-right corner to the compass's centre, along each axis.
constexpr float COMPASS_INSET = COMPASS_MARGIN + COMPASS_SIZE / 2.0f;

}  // namespace

SiteScene::SiteScene(Scene& scene, const SiteSettings& settings) {
    scene.lighting = settings.lighting;
    AddCamera(scene);
    AddOverlayRoot(scene);
    AddAnchors(scene, settings);
    // The grid registry first: its readiness notice precedes the markers'.
    AddGrids(scene, settings);
    AddMarkers(scene, settings);
    AddPolygons(scene);
    AddProjections(scene);
    AddModels(scene, settings);

    // Asked in this order: markers, the grid, then the models.
    ClickChain interactions;
    interactions.Add(*markers_.Get());
    interactions.Add(*grids_.Get());
    interactions.Add(*models_.Get());
    cameraController_->interactions = interactions;
}

void SiteScene::AddCamera(Scene& scene) {
    SceneObject& cameraObject = scene.CreateObject("CameraController");
    cameraObject.transform.SetPosition({0, 50, -50});
    cameraObject.transform.SetEulerAngles({0, 0, 0});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = CAMERA_FIELD_OF_VIEW;
    camera.nearClipPlane = CAMERA_NEAR;
    camera.farClipPlane = CAMERA_FAR;
    camera.isMain = true;
    camera_ = MakeRef(camera);
    cameraController_ = MakeRef(cameraObject.AddComponent<CameraControllerAndroid>());
}

void SiteScene::AddOverlayRoot(Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<siteview::Canvas>();  // qualified: SiteScene has a Canvas() of its own
    canvas_ = canvas.SelfRef();
    // In the top-right corner: placed for a 1280 x 720 view, and anchored so
    // that it stays there at any other size. The camera turns it about its
    // pivot, which is therefore its centre.
    SceneObject& compassButton = scene.CreateObject("CompassButton", &canvas);
    UiRect& compassRect = compassButton.AddComponent<UiRect>();
    compassRect.SetSize({COMPASS_SIZE, COMPASS_SIZE});
    compassRect.SetPivot({0.5f, 0.5f});
    compassRect.SetScreenPosition({1280 - COMPASS_INSET, 720 - COMPASS_INSET, 0});
    compassRect.AnchorTo({1, 1}, {-COMPASS_INSET, -COMPASS_INSET});
    compassButton.AddComponent<Image>().SetTexture(MakeCompassPicture());
    compassButton_ = compassButton.SelfRef();
}

void SiteScene::AddAnchors(Scene& scene, const SiteSettings& settings) {
    SceneObject& anchorCube = CreateCube(scene, "AnchorCube");
    anchorCube_ = anchorCube.SelfRef();
    SceneObject& anchorPlane = CreatePlane(scene, "AnchorPlane");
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

void SiteScene::AddPolygons(Scene& scene) {
    // Every building is a copy of the building template, every floor a copy
    // of the floor template; both stay outside the live scene.
    Polygon& floorTemplate = scene.CreateTemplate("Polygon").AddComponent<Polygon>();
    BuildingPolygon& buildingTemplate = scene.CreateTemplate("BuildingPolygon").AddComponent<BuildingPolygon>();
    buildingTemplate.polygonTemplate = MakeRef(floorTemplate);
    SceneObject& polygonsObject = scene.CreateObject("PolygonManager");
    PolygonManagerAndroid& polygons = polygonsObject.AddComponent<PolygonManagerAndroid>();
    polygons.buildingTemplate = MakeRef(buildingTemplate);
    polygons_ = MakeRef(polygons);
}

void SiteScene::AddProjections(Scene& scene) {
    SceneObject& projectionsObject = scene.CreateObject("ProjectionManager");
    projections_ = MakeRef(projectionsObject.AddComponent<ProjectionManagerAndroid>());
}

void SiteScene::AddMarkers(Scene& scene, const SiteSettings& settings) {
    // Every marker is a copy of the marker template, its ring and info
    // window copies of the templates it carries; all stay outside the live
    // scene. Made inactive so that the template and the delegate choice are
    // in place before the registry's creation, which wires its listener.
    SceneObject& markersObject = scene.CreateObject("MarkerManager");
    markersObject.SetActive(false);
    MarkerManagerAndroid& markers = markersObject.AddComponent<MarkerManagerAndroid>();
    markers.markerTemplate = MakeRef(MakeMarkerTemplate(scene));
    markers.useDefaultDelegate = settings.useDefaultDelegate;
    markers_ = MakeRef(markers);
    markersObject.SetActive(true);
}

void SiteScene::AddGrids(Scene& scene, const SiteSettings& settings) {
    // The frame is a copy of the frame template, every drawn cell a copy of
    // its single-cell template, every cell's info window a copy of the
    // info-window template; all three stay outside the live scene.
    GridFrame& frameTemplate = CreateGridFrameTemplate(scene, MakeRef(MakeInfoWindowTemplate(scene)));
    // Made inactive so that the template and the delegate choice are in
    // place before the registry's creation, which copies the frame.
    SceneObject& gridObject = scene.CreateObject("GridManager");
    gridObject.SetActive(false);
    GridManagerAndroid& grids = gridObject.AddComponent<GridManagerAndroid>();
    grids.gridFrameTemplate = MakeRef(frameTemplate);
    grids.useDefaultDelegate = settings.useDefaultDelegate;
    grids_ = MakeRef(grids);
    gridObject.SetActive(true);
}

void SiteScene::AddModels(Scene& scene, const SiteSettings& settings) {
    // Every model is a copy of the model template, which stays outside the
    // live scene and loads on its first frame.
    GLTFComponent& modelTemplate = scene.CreateTemplate("GLTFComponent").AddComponent<GLTFComponent>();
    modelTemplate.loadOnStart = true;
    modelTemplate.streamingAssetsFolder =
        settings.streamingAssetsFolder.empty() ? DefaultStreamingAssetsFolder() : settings.streamingAssetsFolder;
    // Made inactive so that the template and the delegate choice are in
    // place before the registry's creation, which wires its listeners.
    SceneObject& modelsObject = scene.CreateObject("GltfManager");
    modelsObject.SetActive(false);
    GtlfManagerAndroid& models = modelsObject.AddComponent<GtlfManagerAndroid>();
    models.gltfTemplate = MakeRef(modelTemplate);
    models.useDefaultDelegate = settings.useDefaultDelegate;
    models_ = MakeRef(models);
    modelsObject.SetActive(true);
}

}  // namespace siteview
