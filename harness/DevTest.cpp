// DevTest: creation, the listeners, the grid controls and the button
// operations. The keys are read in DevTestKeys.cpp.
#include "harness/DevTest.h"

#include <cmath>
#include <optional>

#include "bridge/NumberText.h"
#include "camera/CameraController.h"
#include "engine/log/Log.h"
#include "engine/math/TextForm.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/SceneObject.h"
#include "grids/GridInfo.h"
#include "grids/GridManager.h"
#include "markers/Marker.h"
#include "markers/MarkerManager.h"
#include "models/GLTFComponent.h"
#include "models/GltfManager.h"
#include "polygons/PolygonManager.h"
#include "projection/ProjectionManager.h"

namespace siteview {
namespace {

// Turns control values, button presses and clicks on the test scene into calls on the registries.
// Creation pushes the grid size and unit length, then installs the listeners, then draws the test
// sphere; colour and origin are not pushed until one of their setters runs. The setters for size,
// unit length, colour and origin store one field and then send the whole group. Registries are
// looked up through their Ref at each use, and an empty one makes the operation do nothing. One
// random stream feeds the sphere, the cell colours and the markers, so the order of draws decides
// what a seed produces.
constexpr float MARKER_RING_RATIO = 0.33f;
constexpr int MARKER_SIZE = 15;
constexpr float MARKER_SPREAD_RADIUS = 30;
constexpr float CELL_INFO_WINDOW_BASE_DISTANCE = 10;
constexpr Color CLICKED_MODEL_COLOR{1, 1, 1, 0.2f};
// The quarter turn GltfManager::SetGltfRotate adds to the vertical angle.
constexpr float SET_GLTF_ROTATE_VERTICAL_TURN = 90;

// A slider's value as a cell count: cut toward zero, and held inside int32
// (NaN gives 0) so that no value a control can send is undefined.
int32_t CutToCount(float value) {
    // Comparisons with NaN are false, so without this test it would pass both limits and reach the
    // cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    // 2147483647 has no exact float and becomes 2147483648, so >= catches the first value that
    // does not fit. The next float below, 2147483520, converts normally.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    // The cast drops the fraction: 2.9 gives 2 and -3.5 gives -3, not -4.
    return static_cast<int32_t>(value);
}

}  // namespace

void DevTest::OnCreated() {
    PushGridSize();
    PushGridUnitLength();
    InstallListeners();
    DrawFocus();
}

void DevTest::OnUpdate() { ReadKeys(); }

// Scales a point of the unit sphere by a whole number from 2 to 9, then folds it into the octant
// where no coordinate is negative. Folding keeps the distance from the origin: scale 4 and (-0.5,
// 0.25, -0.5) give (2, 1, 2), still 3 away. The radius is drawn last, as 2, 3 or 4.
void DevTest::DrawFocus() {
    const float scale = static_cast<float>(random.Range(2, 9));
    const Vec3 point = random.InsideUnitSphere() * scale;
    focus = {std::fabs(point.x), std::fabs(point.y), std::fabs(point.z)};
    focusRadius = static_cast<float>(random.Range(2, 4));
    Log::Info(ToText(focus));
    Log::Info(NumberText::WriteFloat(focusRadius));
}

// Assigning a handler replaces the one the registry had. The handlers that capture this hold a
// plain pointer, so they must not be called once this DevTest is gone.
void DevTest::InstallListeners() {
    if (MarkerManager* markers = markerManager.Get()) {
        markers->onMarkerClickHandler = [](Marker& marker) {
            // Passing the opposite of the current state makes each click a toggle.
            marker.ShowInfoWindow("", MARKER_TEST_LABEL, !marker.IsShowInfoWindow());
        };
    }
    if (GridManager* grids = gridManager.Get()) {
        grids->onGridClickHandler = [this](const std::shared_ptr<GridInfo>& clicked) {
            GridManager* registry = gridManager.Get();
            if (!registry || !clicked) return;
            // A cell that already exists keeps its colour and gridInfo is left alone; the click
            // changes just its info window's base distance.
            if (registry->IsSingleGridCreated(clicked->ID())) {
                Log::Info("isCreated");
                registry->SetSingleGridInfoWindowBaseDistance(clicked->ID(), CELL_INFO_WINDOW_BASE_DISTANCE);
                return;
            }
            // The shared pointer keeps the cell's data alive after the click, for as long as no
            // other new cell is clicked.
            gridInfo = clicked;
            registry->DrawSingleGrid(clicked, random.OpaqueColor());
            registry->ShowSingleGridInfoWindow(clicked->ID(), "111111", "", true);
        };
    }
    if (GltfManager* models = gltfManager.Get()) {
        models->onGltfClickHanlder = [this](GLTFComponent& model) {
            if (GltfManager* registry = gltfManager.Get()) {
                registry->SetGltfColor(model.id, CLICKED_MODEL_COLOR.r, CLICKED_MODEL_COLOR.g, CLICKED_MODEL_COLOR.b,
                                       CLICKED_MODEL_COLOR.a);
            }
        };
        // Any state other than 0 is logged as the end of loading, 0 as the start.
        models->onGltfAllLoadFinishHandler = [](int32_t loadState) {
            Log::Info(std::string("-------load ") + (loadState != 0 ? "end" : "start") + "-------");
        };
        models->onGltfLoadEndHandler = [this](const std::string&) {
            // Ended loads are counted whatever their id, while the logged total is the number of
            // local models, so an eighth load reads 8/7. The limit keeps the signed counter from
            // overflowing.
            if (count < INT32_MAX) ++count;
            Log::Info("load process:" + std::to_string(count) + "/" + std::to_string(LOCAL_MODEL_COUNT));
        };
    }
}

// The registry takes the three counts together, so the two that did not change are sent again from
// the fields.
void DevTest::PushGridSize() {
    if (GridManager* grids = gridManager.Get()) grids->SetGridSize(gridXSize, gridYSize, gridZSize);
}

void DevTest::PushGridUnitLength() {
    if (GridManager* grids = gridManager.Get()) grids->SetGridUnitLength(gridXUnitLength, gridYUnitLength, gridZUnitLength);
}

void DevTest::PushColor() {
    if (GridManager* grids = gridManager.Get()) grids->SetColor(color);
}

void DevTest::PushOriginPos() {
    if (GridManager* grids = gridManager.Get()) grids->SetOriginPos(orgPos);
}

void DevTest::GridXSize(float value) {
    gridXSize = CutToCount(value);
    PushGridSize();
}

void DevTest::GridYSize(float value) {
    gridYSize = CutToCount(value);
    PushGridSize();
}

void DevTest::GridZSize(float value) {
    gridZSize = CutToCount(value);
    PushGridSize();
}

// Unlike the cell counts, a unit length is passed on exactly as the control gives it.
void DevTest::GridXUnitLength(float value) {
    gridXUnitLength = value;
    PushGridUnitLength();
}

void DevTest::GridYUnitLength(float value) {
    gridYUnitLength = value;
    PushGridUnitLength();
}

void DevTest::GridZUnitLength(float value) {
    gridZUnitLength = value;
    PushGridUnitLength();
}

void DevTest::ColorR(float value) {
    color.r = value;
    PushColor();
}

void DevTest::ColorG(float value) {
    color.g = value;
    PushColor();
}

void DevTest::ColorB(float value) {
    color.b = value;
    PushColor();
}

void DevTest::ColorA(float value) {
    color.a = value;
    PushColor();
}

void DevTest::OrgPosX(float value) {
    orgPos.x = value;
    PushOriginPos();
}

void DevTest::OrgPosY(float value) {
    orgPos.y = value;
    PushOriginPos();
}

void DevTest::OrgPosZ(float value) {
    orgPos.z = value;
    PushOriginPos();
}

void DevTest::ShowGrid(bool show) {
    if (GridManager* grids = gridManager.Get()) grids->SetGridShow(show);
}

// Draws one of ten ids, "0" to "9". An id already in use ends the call with nothing added, though
// the draw has still moved the random stream on.
void DevTest::AddRandomMarker() {
    MarkerManager* markers = markerManager.Get();
    if (!markers) return;
    const std::string id = std::to_string(random.Range(0, 9));
    if (markers->ContainsMarker(id)) return;
    markers->AddMarkerByColor(id, Color::White(), random.OpaqueColor(), MARKER_RING_RATIO);
    markers->SetSize(id, MARKER_SIZE, MARKER_SIZE);
    // The point lies at most 1 from the origin, so the marker lands at most 30 away: (0.5, 0,
    // -0.5) becomes (15, 0, -15).
    markers->SetPosition(id, random.InsideUnitSphere() * MARKER_SPREAD_RADIUS);
}

void DevTest::RotateByZ() {
    GltfManager* models = gltfManager.Get();
    const GLTFComponent* model = models ? models->GetGLTFComponent("1") : nullptr;
    if (!model) return;
    // SetGltfRotate adds a quarter turn about the vertical to the angle it
    // is given; taken off the angle read back, only the turn about z builds up.
    const Vec3 angles = model->GetTransform().LocalEulerAngles();
    // If (0, 90, 45) is read back, (0, 0, 90) is passed and the model ends at (0, 90, 90).
    models->SetGltfRotate("1", angles.x, angles.y - SET_GLTF_ROTATE_VERTICAL_TURN, angles.z + 45);
}

// Starts from the model's present position, so presses add up: z 10 becomes 20.
void DevTest::MoveByZ() {
    GltfManager* models = gltfManager.Get();
    const GLTFComponent* model = models ? models->GetGLTFComponent("1") : nullptr;
    if (!model) return;
    models->SetGltfPos("1", model->GetTransform().Position() + Vec3{0, 0, 10});
}

void DevTest::CalcGltfBounds() {
    GltfManager* models = gltfManager.Get();
    if (!models) return;
    // With no box for the model, collider keeps its previous value, which is zero corners before
    // the first success.
    if (const std::optional<std::array<Vec3, 2>> box = models->GetGltfColliderPos("6")) collider = *box;
}

void DevTest::SetCameraType() {
    CameraController* camera = cameraController.Get();
    if (!camera) return;
    // Tests for orthographic alone, so any other value, even an unknown one, switches to
    // orthographic.
    camera->SetCameraType(camera->cameraType != CameraController::CAMERA_ORTHO ? CameraController::CAMERA_ORTHO
                                                                               : CameraController::CAMERA_PERSP);
}

// Lists every Ref member of the class. A new Ref needs its own line here, or a clone's copy of it
// is never given to the map.
void DevTest::RemapReferences(const CloneMap& map) {
    map.Remap(gltfManager);
    map.Remap(gridManager);
    map.Remap(markerManager);
    map.Remap(polygonManager);
    map.Remap(cameraController);
    map.Remap(projectionManager);
}

}  // namespace siteview
