// DevTestScene: puts DevTest into a site scene, with its test data.
//
// The test data are the seven local test models (testFolder + "floor" + id +
// ".gltf", the folder ending in '/'), a server of test models at serverUrl
// (which serves the same seven files by name), the test image of key Y and
// the seed of the harness's random numbers. The files this folder ships are
// in HarnessDataFolder().
#pragma once

#include <cstdint>
#include <string>

#include "harness/HarnessRandom.h"

namespace siteview {

class DevTest;
class Scene;
class SiteScene;

struct DevTestData {
    std::string testFolder;
    // "http://host:port", no trailing '/'.
    std::string serverUrl;
    std::string testImage;
    uint32_t seed = HarnessRandom::DEFAULT_SEED;
};

// The folder of the harness's own test files, ending in '/'.
std::string HarnessDataFolder();

// Test data from HarnessDataFolder() and a server at serverUrl.
DevTestData MakeDevTestData(const std::string& serverUrl, uint32_t seed);

// Adds DevTest on the object "DevTest", wired to the site's registries and
// camera; its creation (grid push, listeners, the test sphere) has run on
// return.
DevTest& AddDevTest(Scene& scene, const SiteScene& site, const DevTestData& data);

}  // namespace siteview
