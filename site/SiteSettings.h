// SiteSettings: the tunable choices of the site scene, fixed when it is built.
#pragma once

namespace siteview {

struct SiteSettings {
    // Whether the registries' facades forward their events to the host.
    bool useDefaultDelegate = true;
    // Whether the world axes are drawn from the start.
    bool drawAxis = false;
};

}  // namespace siteview
