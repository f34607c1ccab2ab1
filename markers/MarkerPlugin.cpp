// MarkerPlugin: the host class handle and the two marker callbacks.
#include "markers/MarkerPlugin.h"

#include <string>

#include "bridge/Config.h"
#include "markers/Marker.h"

namespace JavaProject {

// Holds a handle to one host class, whose name joins the package path and the plugin path, and
// sends both notices through it as static calls; only the click notice carries data, the marker's
// text form.
MarkerPlugin::MarkerPlugin(siteview::HostChannel* channel)
    : markerPluginJO(channel,
                     std::string(Help::Config::PackagePath) + std::string(Help::Config::AndroidMarkerPluginPath)) {}

void MarkerPlugin::ReturnOnMarkerClickAndroid(const siteview::Marker& marker) const {
    markerPluginJO.CallStatic("ReturnOnMarkerClickAndroid", marker.ToJavaString());
}

void MarkerPlugin::ReturnOnMarkerManagerPerpared() const { markerPluginJO.CallStatic("ReturnOnMarkerManagerPerpared"); }

}  // namespace JavaProject
