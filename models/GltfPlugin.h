// GltfPlugin: the model registry's door to the host's model callbacks class,
// "com.corvellan.scenebridge.GltfPlugin".
//
// One method per callback, each calling the host's static method of the same
// name with the payload it is given; what the payloads say and when to send
// them is the facade's business (GtlfManagerAndroid). It does not own the
// host channel, which outlives the scene; without a channel the calls are
// dropped.
#pragma once

#include <string>

#include "bridge/HostChannel.h"
#include "bridge/HostClass.h"

namespace JavaProject {

class GltfPlugin {
public:
    explicit GltfPlugin(siteview::HostChannel* channel);

    // A batch of loads started; no arguments.
    void ReturnOnGltfLoadStart() const;
    // Every load has ended; no arguments.
    void ReturnOnGltfAllLoadFinish() const;
    // The load of that model ended, successfully or not.
    void ReturnOnGltfLoadEnd(const std::string& id) const;
    // A model was clicked: id^position^rotation^active.
    void ReturnOnGltfClickAndroid(const std::string& payload) const;
    // The answer to GetGltfColliderBoxAndroid: min^max, or "null^null".
    void ReturnGltfColliderBoxPosAndroid(const std::string& payload) const;

    siteview::HostClass gltfPluginJO;
};

}  // namespace JavaProject
