// SiteScene: assembles the scene the host talks to, and names its parts.
//
// It builds, in a given Scene, one part at a time: the main camera and its
// controller on the object "CameraController"; the overlay root "Canvas" with
// the "CompassButton"; the anchor cube and plane (both start hidden) and the
// "Project" overlay; each feature registry with its templates (the grid
// registry on the object "GridManager" from the start, so that hosts can
// address it before its first frame; the plane registry on the object
// "ProjectionManager"); and last the click chain. The parts
// are owned by the scene; SiteScene only keeps handles on them.
#pragma once

#include "engine/scene/Ref.h"
#include "site/SiteSettings.h"

namespace siteview {

class Camera;
class CameraControllerAndroid;
class GridManagerAndroid;
class GtlfManagerAndroid;
class MarkerManagerAndroid;
class PolygonManagerAndroid;
class ProjectionManagerAndroid;
class Project;
class Scene;
class SceneObject;

class SiteScene {
public:
    static constexpr float CAMERA_FIELD_OF_VIEW = 60;
    static constexpr float CAMERA_NEAR = 0.3f;
    static constexpr float CAMERA_FAR = 10000;

    // Creates every part in scene; all creation hooks have run on return.
    SiteScene(Scene& scene, const SiteSettings& settings);

    Camera* MainCamera() const { return camera_.Get(); }
    CameraControllerAndroid* CameraFacade() const { return cameraController_.Get(); }
    SceneObject* Canvas() const { return canvas_.Get(); }
    SceneObject* CompassButton() const { return compassButton_.Get(); }
    SceneObject* AnchorCube() const { return anchorCube_.Get(); }
    SceneObject* AnchorPlane() const { return anchorPlane_.Get(); }
    Project* Overlay() const { return project_.Get(); }
    PolygonManagerAndroid* Polygons() const { return polygons_.Get(); }
    ProjectionManagerAndroid* Projections() const { return projections_.Get(); }
    MarkerManagerAndroid* Markers() const { return markers_.Get(); }
    GridManagerAndroid* Grids() const { return grids_.Get(); }
    GtlfManagerAndroid* Models() const { return models_.Get(); }

private:
    void AddCamera(Scene& scene);
    void AddOverlayRoot(Scene& scene);
    void AddAnchors(Scene& scene, const SiteSettings& settings);
    void AddPolygons(Scene& scene);
    void AddProjections(Scene& scene);
    void AddMarkers(Scene& scene, const SiteSettings& settings);
    void AddGrids(Scene& scene, const SiteSettings& settings);
    void AddModels(Scene& scene, const SiteSettings& settings);

    Ref<Camera> camera_;
    Ref<CameraControllerAndroid> cameraController_;
    Ref<SceneObject> canvas_;
    Ref<SceneObject> compassButton_;
    Ref<SceneObject> anchorCube_;
    Ref<SceneObject> anchorPlane_;
    Ref<Project> project_;
    Ref<PolygonManagerAndroid> polygons_;
    Ref<ProjectionManagerAndroid> projections_;
    Ref<MarkerManagerAndroid> markers_;
    Ref<GridManagerAndroid> grids_;
    Ref<GtlfManagerAndroid> models_;
};

}  // namespace siteview
