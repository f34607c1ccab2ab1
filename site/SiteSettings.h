// SiteSettings: the tunable choices of the site scene, fixed when it is built.
#pragma once

#include <string>

#include "engine/graphics/Lighting.h"

namespace siteview {

struct SiteSettings {
    // Whether the registries' facades forward their events to the host.
    bool useDefaultDelegate = true;
    // Whether the world axes are drawn from the start.
    bool drawAxis = false;
    // The application's packaged streaming-assets folder, which model file
    // paths may be resolved in; empty: the folder "StreamingAssets" beside
    // the executable.
    std::string streamingAssetsFolder;
    // The sun, the sky, the exposure and the sun's shadows (on or off, and
    // the map's size); the defaults light the site as a sunny early afternoon.
    Lighting lighting;
};

}  // namespace siteview
