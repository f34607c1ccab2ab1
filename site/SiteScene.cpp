// SiteScene: the objects of the site scene and their start-up values.
#include "site/SiteScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bridge/ClickChain.h"
#include "camera/CameraControllerAndroid.h"
#include "engine/camera/Camera.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "polygons/BuildingPolygon.h"
#include "polygons/Polygon.h"
#include "polygons/PolygonManagerAndroid.h"
#include "projection/Project.h"

namespace siteview {
namespace {

constexpr int COMPASS_SIZE = 64;
constexpr float COMPASS_MARGIN = 16;

// Whether p lies inside the triangle abc (either winding).
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    const float d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
    const float d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy);
    const float d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay);
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

// The compass button's picture: a dark disc with a light rim and a needle,
// red to the north (up), light to the south; 4 x 4 samples per pixel.
std::shared_ptr<Texture> MakeCompassPicture() {
    constexpr int SAMPLES = 4;
    constexpr float CENTRE = COMPASS_SIZE / 2.0f;
    constexpr float RADIUS = CENTRE - 1;
    std::vector<uint8_t> pixels;
    pixels.reserve(COMPASS_SIZE * COMPASS_SIZE * 4);
    for (int y = 0; y < COMPASS_SIZE; ++y) {
        for (int x = 0; x < COMPASS_SIZE; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int s = 0; s < SAMPLES * SAMPLES; ++s) {
                const float px = static_cast<float>(x) + (static_cast<float>(s % SAMPLES) + 0.5f) / SAMPLES;
                const float py = static_cast<float>(y) + (static_cast<float>(s / SAMPLES) + 0.5f) / SAMPLES;
                const float distance = std::hypot(px - CENTRE, py - CENTRE);
                if (distance > RADIUS) continue;
                Color sample = distance > RADIUS - 3 ? Color(0.92f, 0.92f, 0.92f, 1) : Color(0.13f, 0.16f, 0.2f, 0.8f);
                if (InTriangle(px, py, CENTRE, CENTRE + 23, CENTRE - 8, CENTRE, CENTRE + 8, CENTRE)) {
                    sample = {0.9f, 0.15f, 0.12f, 1};
                } else if (InTriangle(px, py, CENTRE, CENTRE - 23, CENTRE - 8, CENTRE, CENTRE + 8, CENTRE)) {
                    sample = {0.92f, 0.92f, 0.92f, 1};
                }
                r += sample.r * sample.a;
                g += sample.g * sample.a;
                b += sample.b * sample.a;
                a += sample.a;
            }
            const float coverage = a / (SAMPLES * SAMPLES);
            auto channel = [a](float premultiplied) {
                return static_cast<uint8_t>(std::clamp(a > 0 ? premultiplied / a : 0.0f, 0.0f, 1.0f) * 255 + 0.5f);
            };
            pixels.insert(pixels.end(), {channel(r), channel(g), channel(b),
                                         static_cast<uint8_t>(std::clamp(coverage, 0.0f, 1.0f) * 255 + 0.5f)});
        }
    }
    auto picture = std::make_shared<Texture>(COMPASS_SIZE, COMPASS_SIZE);
    picture->SetPixels(COMPASS_SIZE, COMPASS_SIZE, std::move(pixels));
    return picture;
}

}  // namespace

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
    CameraControllerAndroid& cameraController = cameraObject.AddComponent<CameraControllerAndroid>();
    cameraController_ = MakeRef(cameraController);

    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<siteview::Canvas>();  // qualified: SiteScene has a Canvas() of its own
    canvas_ = canvas.SelfRef();
    // In the top-right corner: placed for a 1280 x 720 view, and anchored so
    // that it stays there at any other size.
    SceneObject& compassButton = scene.CreateObject("CompassButton", &canvas);
    UiRect& compassRect = compassButton.AddComponent<UiRect>();
    compassRect.SetSize({COMPASS_SIZE, COMPASS_SIZE});
    compassRect.SetPivot({1, 1});
    compassRect.SetScreenPosition({1280 - COMPASS_MARGIN, 720 - COMPASS_MARGIN, 0});
    compassRect.AnchorTo({1, 1}, {-COMPASS_MARGIN, -COMPASS_MARGIN});
    compassButton.AddComponent<Image>().texture = MakeCompassPicture();
    compassButton_ = compassButton.SelfRef();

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

    // Every building is a copy of the building template, every floor a copy
    // of the floor template; both stay outside the live scene.
    Polygon& floorTemplate = scene.CreateTemplate("Polygon").AddComponent<Polygon>();
    BuildingPolygon& buildingTemplate = scene.CreateTemplate("BuildingPolygon").AddComponent<BuildingPolygon>();
    buildingTemplate.polygonTemplate = MakeRef(floorTemplate);
    SceneObject& polygonsObject = scene.CreateObject("PolygonManager");
    PolygonManagerAndroid& polygons = polygonsObject.AddComponent<PolygonManagerAndroid>();
    polygons.buildingTemplate = MakeRef(buildingTemplate);
    polygons_ = MakeRef(polygons);

    ClickChain interactions;
    cameraController.interactions = interactions;
}

}  // namespace siteview
