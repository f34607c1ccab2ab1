// DevTest: the desktop test scene's stand-in for the host.
//
// It holds the registries and the camera of the site scene, replaces the
// registries' listeners with its own, pushes the grid settings of on-screen
// controls, and maps keys to test actions: loading the test models, recolouring
// and moving a model, building a test building, toggling a test plane, zooming
// and looking at a random sphere. It sends nothing to the host.
//
// What it is not: part of what a host sees. The registries' facades stay in
// the scene and still take host commands; only their listeners are replaced
// (when DevTest is created). Its test data (the folder of the seven local
// test models, the URLs, the test image) are given by whoever builds the test
// scene. The registries and the camera belong to the scene; DevTest only
// refers to them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "harness/HarnessRandom.h"

namespace siteview {

class CameraController;
class CloneMap;
class GltfManager;
class GridInfo;
class GridManager;
class MarkerManager;
class PolygonManager;
class ProjectionManager;

class DevTest : public Cloneable<DevTest> {
public:
    static constexpr int TEST_SOURCE_COUNT = 25;
    // The first index of testSource that key P loads.
    static constexpr int FIRST_BULK_SOURCE = 13;
    // The local test models of keypad 1 to 7.
    static constexpr int LOCAL_MODEL_COUNT = 7;
    // The test building of keys T and O.
    static constexpr const char* TEST_POLYGON_ID = "1";
    static constexpr int TEST_POLYGON_FLOORS = 4;
    static constexpr float TEST_POLYGON_FLOOR_HEIGHT = 5;
    static constexpr const char* TEST_POLYGON_OUTLINE =
        "10.507509#0.0#-3.4482431^10.507509#0.0#-7.9987187^-9.2892475#0.0#-7.9987187^"
        "-9.2892475#0.0#-3.4482431^-16.903385#0.0#-3.4482431^-16.903385#0.0#7.9987187^"
        "16.903385#0.0#7.9987187^16.903385#0.0#-3.4482431^10.507509#0.0#-3.4482431";
    // The test plane of key Y: 56 by 77 at the origin.
    static constexpr const char* TEST_PLANE_ID = "-1";
    static constexpr int TEST_PLANE_WIDTH = 56;
    static constexpr int TEST_PLANE_HEIGHT = 77;
    // What a clicked marker's info window says.
    static constexpr const char* MARKER_TEST_LABEL = "test marker";

    std::array<std::string, TEST_SOURCE_COUNT> testSource;
    Ref<GltfManager> gltfManager;
    Ref<GridManager> gridManager;
    Ref<MarkerManager> markerManager;
    Ref<PolygonManager> polygonManager;
    Ref<CameraController> cameraController;
    Ref<ProjectionManager> projectionManager;
    Color color{0, 0, 1, 0.2f};
    int32_t gridXSize = 1;
    int32_t gridYSize = 1;
    int32_t gridZSize = 1;
    float gridXUnitLength = 1;
    float gridYUnitLength = 1;
    float gridZUnitLength = 1;
    Vec3 orgPos;
    // The last cell drawn by a click.
    std::shared_ptr<GridInfo> gridInfo;
    // Model loads that have ended.
    int32_t count = 0;
    // The last collider box corners of model "6".
    std::array<Vec3, 2> collider{};
    // The test sphere of key Z, drawn when DevTest is created.
    Vec3 focus;
    float focusRadius = 0;

    // Test data. Keypad n loads testFolder + "floor" + n + ".gltf";
    // keys N, M, L and K load keyUrls in that order.
    std::string testFolder;
    std::array<std::string, 4> keyUrls;
    std::string testImage;
    HarnessRandom random;

    // Write-only settings of the on-screen grid controls: each stores its
    // value and pushes its whole group to the grid registry.
    void GridXSize(float value);
    void GridYSize(float value);
    void GridZSize(float value);
    void GridXUnitLength(float value);
    void GridYUnitLength(float value);
    void GridZUnitLength(float value);
    void ColorR(float value);
    void ColorG(float value);
    void ColorB(float value);
    void ColorA(float value);
    void OrgPosX(float value);
    void OrgPosY(float value);
    void OrgPosZ(float value);
    void ShowGrid(bool show);

    // Operations for the test scene's buttons.
    void AddRandomMarker();
    void RotateByZ();
    void MoveByZ();
    void CalcGltfBounds();
    void SetCameraType();

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;
    void OnUpdate() override;

private:
    void PushGridSize();
    void PushGridUnitLength();
    void PushColor();
    void PushOriginPos();
    void InstallListeners();
    void DrawFocus();

    // The key actions, in the order a frame reads the keys (DevTestKeys.cpp).
    void ReadKeys();
    void ToggleOrLoadFile(const std::string& id);
    void ToggleOrLoadUrl(const std::string& id, const std::string& url);
    void PressT();
    void ShowAllTestFloors();
    void PressP();
    void PressY();
    void PressZ();
};

}  // namespace siteview
