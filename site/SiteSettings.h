// SiteSettings: the tunable choices of the site scene, fixed when it is built.
#pragma once

#include <string>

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
};

}  // namespace siteview
