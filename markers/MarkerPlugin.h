// MarkerPlugin: the marker registry's door to the host's marker callbacks
// class, "com.corvellan.scenebridge.MarkerPlugin".
//
// It only turns a marker into its text form and calls the host's static
// methods; deciding when to report is the facade's business
// (MarkerManagerAndroid). It does not own the host channel, which outlives
// the scene; without a channel the calls are dropped.
#pragma once

#include "bridge/HostChannel.h"
#include "bridge/HostClass.h"

namespace siteview {
class Marker;
}

namespace JavaProject {

class MarkerPlugin {
public:
    explicit MarkerPlugin(siteview::HostChannel* channel);

    // "ReturnOnMarkerClickAndroid" with the marker's text form
    // (id^x#y#z^path^True|False).
    void ReturnOnMarkerClickAndroid(const siteview::Marker& marker) const;
    // "ReturnOnMarkerManagerPerpared", no arguments: the registry is ready.
    void ReturnOnMarkerManagerPerpared() const;

    siteview::HostClass markerPluginJO;
};

}  // namespace JavaProject
