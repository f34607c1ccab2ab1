// DevTestScene: the test data and the wiring of DevTest.
#include "harness/DevTestScene.h"

#include "camera/CameraControllerAndroid.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "grids/GridManagerAndroid.h"
#include "harness/DevTest.h"
#include "markers/MarkerManagerAndroid.h"
#include "models/GtlfManagerAndroid.h"
#include "polygons/PolygonManagerAndroid.h"
#include "projection/ProjectionManagerAndroid.h"
#include "site/SiteScene.h"

namespace siteview {

std::string HarnessDataFolder() { return SITEVIEW_HARNESS_DATA_FOLDER; }

DevTestData MakeDevTestData(const std::string& serverUrl, uint32_t seed) {
    DevTestData data;
    data.testFolder = HarnessDataFolder();
    data.serverUrl = serverUrl;
    data.testImage = HarnessDataFolder() + "plane.png";
    data.seed = seed;
    return data;
}

DevTest& AddDevTest(Scene& scene, const SiteScene& site, const DevTestData& data) {
    // Made inactive so that the references and the data are in place before
    // its creation, which installs the listeners.
    SceneObject& object = scene.CreateObject("DevTest");
    object.SetActive(false);
    DevTest& devTest = object.AddComponent<DevTest>();
    devTest.gltfManager = MakeRef(*site.Models());
    devTest.gridManager = MakeRef(*site.Grids());
    devTest.markerManager = MakeRef(*site.Markers());
    devTest.polygonManager = MakeRef(*site.Polygons());
    devTest.cameraController = MakeRef(*site.CameraFacade());
    devTest.projectionManager = MakeRef(*site.Projections());
    devTest.testFolder = data.testFolder;
    devTest.testImage = data.testImage;
    // The server has the seven local models by file name: the URL keys and
    // the bulk sources go round them.
    const auto modelUrl = [&data](int index) {
        return data.serverUrl + "/floor" + std::to_string(index % DevTest::LOCAL_MODEL_COUNT + 1) + ".gltf";
    };
    for (int index = 0; index < DevTest::TEST_SOURCE_COUNT; ++index) devTest.testSource[index] = modelUrl(index);
    for (size_t index = 0; index < devTest.keyUrls.size(); ++index) {
        devTest.keyUrls[index] = modelUrl(static_cast<int>(index));
    }
    devTest.random = HarnessRandom(data.seed);
    object.SetActive(true);
    return devTest;
}

}  // namespace siteview
