// GridPlugin: the host class handle and the three grid callbacks.
#include "grids/GridPlugin.h"

#include <string>

#include "bridge/Config.h"
#include "grids/GridInfo.h"

namespace JavaProject {

// Names the host class by joining the package path and the plugin path, then forwards each report
// to it as a static call, with cell records turned into text first.
GridPlugin::GridPlugin(siteview::HostChannel* channel)
    : gridPluginJO(channel, std::string(Help::Config::PackagePath) + std::string(Help::Config::AndrodGridPluginPath)) {}

void GridPlugin::ReturnOnGridManagerPerpared() const { gridPluginJO.CallStatic("ReturnOnGridManagerPerpared"); }

void GridPlugin::ReturnOnGridClickAndroid(const siteview::GridInfo& gridInfo) const {
    gridPluginJO.CallStatic("ReturnOnGridClickAndroid", gridInfo.ToJavaString());
}

void GridPlugin::ReturnDrawSingleGridAndroid(int64_t timeStamp, const siteview::GridInfo& gridInfo) const {
    // The argument order is part of the contract with the host method: time stamp first, cell text
    // second.
    gridPluginJO.CallStatic("ReturnDrawSingleGridAndroid", timeStamp, gridInfo.ToJavaString());
}

}  // namespace JavaProject
