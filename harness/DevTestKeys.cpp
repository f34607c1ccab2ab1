// DevTest: the keys pressed this frame, read in a fixed order.
#include <optional>
#include <string>
#include <vector>

#include "bridge/Config.h"
#include "bridge/Util.h"
#include "camera/CameraController.h"
#include "engine/input/InputState.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "harness/DevTest.h"
#include "models/GltfManager.h"
#include "polygons/PolygonManager.h"
#include "projection/ProjectionManager.h"

namespace siteview {
namespace {

// Polls the keys once per update and turns each press into a registry or camera call. The order of
// the checks matters when several keys go down in one frame, since later actions work on what
// earlier ones left. Keypad digits, P, T and Y first ask whether their id exists: if not they
// create it, otherwise they change what is shown. An empty reference skips its action.
constexpr KeyCode LOCAL_MODEL_KEYS[DevTest::LOCAL_MODEL_COUNT] = {
    KeyCode::Keypad1, KeyCode::Keypad2, KeyCode::Keypad3, KeyCode::Keypad4,
    KeyCode::Keypad5, KeyCode::Keypad6, KeyCode::Keypad7,
};
// Entry i of this array, of URL_MODEL_IDS and of keyUrls belong together, so all three must keep
// the same length and order.
constexpr KeyCode URL_MODEL_KEYS[4] = {KeyCode::N, KeyCode::M, KeyCode::L, KeyCode::K};
constexpr const char* URL_MODEL_IDS[4] = {"112", "113", "114", "115"};
// The one floor of the test building that T leaves shown.
constexpr int SHOWN_TEST_FLOOR = 2;
constexpr float ZOOM_STEP = 0.5f;

}  // namespace

void DevTest::ReadKeys() {
    const InputState& input = GetScene().Input();
    for (int index = 0; index < LOCAL_MODEL_COUNT; ++index) {
        // Index 0 is keypad 1 and model "1", hence the added one.
        if (input.GetKeyDown(LOCAL_MODEL_KEYS[index])) ToggleOrLoadFile(std::to_string(index + 1));
    }
    GltfManager* models = gltfManager.Get();
    if (input.GetKeyDown(KeyCode::A) && models) models->SetGltfColor("1", 1, 1, 1, 0.2f);
    if (input.GetKeyDown(KeyCode::R)) {
        Log::Info("ser rotate key down");
        // Sets an angle instead of adding to the current one, so a second press changes nothing.
        // With the quarter turn SetGltfRotate adds, the vertical angle becomes 135.
        if (models) models->SetGltfRotate("1", 0, 45, 0);
    }
    for (int index = 0; index < 4; ++index) {
        // Requests a load on every press, without the check for an existing model that the keypad
        // digits and P make.
        if (input.GetKeyDown(URL_MODEL_KEYS[index]) && models) models->LoadNet(URL_MODEL_IDS[index], keyUrls[index]);
    }
    if (input.GetKeyDown(KeyCode::T)) PressT();
    // Read after T, so with both down in one frame all floors end up shown.
    if (input.GetKeyDown(KeyCode::O)) ShowAllTestFloors();
    if (input.GetKeyDown(KeyCode::P)) PressP();
    CameraController* camera = cameraController.Get();
    if (input.GetKeyDown(KeyCode::KeypadPlus) && camera) camera->Zoom(-ZOOM_STEP);
    if (input.GetKeyDown(KeyCode::KeypadMinus) && camera) camera->Zoom(ZOOM_STEP);
    if (input.GetKeyDown(KeyCode::Y)) PressY();
    // The last argument follows the sphere's size: radius 3 gives 1.5.
    if (input.GetKeyDown(KeyCode::Z) && camera) camera->LookAtSphere(focus, focusRadius, focusRadius * 0.5f);
}

void DevTest::ToggleOrLoadFile(const std::string& id) {
    GltfManager* models = gltfManager.Get();
    if (!models) return;
    if (models->IsInstantiate(id)) {
        models->Toggle(id);
    } else {
        // The id is also part of the file name: "3" loads floor3.gltf. The folder must end in '/',
        // as nothing is put between them.
        models->LoadFile(id, testFolder + "floor" + id + ".gltf");
    }
}

void DevTest::ToggleOrLoadUrl(const std::string& id, const std::string& url) {
    GltfManager* models = gltfManager.Get();
    if (!models) return;
    if (models->IsInstantiate(id)) {
        models->Toggle(id);
    } else {
        models->LoadNet(id, url);
    }
}

// The first press builds the test building; later ones leave floor index 2 shown and hide 0, 1 and
// 3.
void DevTest::PressT() {
    PolygonManager* polygons = polygonManager.Get();
    if (!polygons) return;
    if (polygons->IsInstantiate(TEST_POLYGON_ID)) {
        Log::Info("set color");
        for (int floor = 0; floor < TEST_POLYGON_FLOORS; ++floor) {
            polygons->ShowFloorPolygon(TEST_POLYGON_ID, floor, floor == SHOWN_TEST_FLOOR);
        }
        return;
    }
    std::vector<Vec3> points;
    // The outline has nine points, the last repeating the first to close it. A field that does not
    // parse is left out and the others are still used.
    for (const std::string& field : Help::Util::Split(TEST_POLYGON_OUTLINE, Help::Config::ParamSeparatorSplit)) {
        if (const std::optional<Vec3> point = Help::Util::StringToVector3(field, "can't parse param")) {
            points.push_back(*point);
        }
    }
    polygons->AddPolygon(TEST_POLYGON_ID, points, TEST_POLYGON_FLOOR_HEIGHT, TEST_POLYGON_FLOORS);
}

void DevTest::ShowAllTestFloors() {
    PolygonManager* polygons = polygonManager.Get();
    if (!polygons) return;
    // Does not check that the building exists, so the calls go out before T has built it too.
    for (int floor = 0; floor < TEST_POLYGON_FLOORS; ++floor) polygons->ShowFloorPolygon(TEST_POLYGON_ID, floor, true);
}

// The test image is given as an asset path, which planes do not load: the
// plane is made without a texture.
void DevTest::PressY() {
    ProjectionManager* projections = projectionManager.Get();
    if (!projections) return;
    // Once the plane exists, a press only flips its visibility; it is not made again.
    if (projections->IsInstantiate(TEST_PLANE_ID)) {
        projections->ShowPlane(TEST_PLANE_ID, !projections->IsShowing(TEST_PLANE_ID));
        return;
    }
    projections->AddProjection(TEST_PLANE_ID, testImage, false, Vec3{0, 0, 0}, TEST_PLANE_WIDTH, TEST_PLANE_HEIGHT);
}

void DevTest::PressP() {
    // Covers indices 13 to 24, twelve models whose ids are their indices and so stay clear of "1"
    // to "7" and "112" to "115". Each model toggles on its own, so a mixed set of shown and hidden
    // ones is swapped, not evened out.
    for (int index = FIRST_BULK_SOURCE; index < TEST_SOURCE_COUNT; ++index) {
        ToggleOrLoadUrl(std::to_string(index), testSource[index]);
    }
}

}  // namespace siteview
