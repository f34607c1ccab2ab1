// GridPlugin: the grid registry's door to the host's grid callbacks class,
// "com.corvellan.scenebridge.GridPlugin".
//
// It only turns cell records into host texts and calls the three static
// methods; when to report is the facade's business. It does not own the host
// channel, which outlives the scene; without a channel the calls are dropped.
#pragma once

#include <cstdint>

#include "bridge/HostChannel.h"
#include "bridge/HostClass.h"

namespace siteview {
class GridInfo;
}

namespace JavaProject {

class GridPlugin {
public:
    explicit GridPlugin(siteview::HostChannel* channel);

    // The registry is named and ready for commands; no arguments.
    void ReturnOnGridManagerPerpared() const;
    // A tap picked this cell: its ToJavaString text.
    void ReturnOnGridClickAndroid(const siteview::GridInfo& gridInfo) const;
    // The answer to a DrawSingleGridAndroid: the host's time stamp, then the
    // drawn cell's text.
    void ReturnDrawSingleGridAndroid(int64_t timeStamp, const siteview::GridInfo& gridInfo) const;

    siteview::HostClass gridPluginJO;
};

}  // namespace JavaProject
