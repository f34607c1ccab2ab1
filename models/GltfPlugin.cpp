// GltfPlugin: the host class handle and one static call per callback.
#include "models/GltfPlugin.h"

#include "bridge/Config.h"

namespace JavaProject {

// The two constants are joined with nothing between them, so any dot needed there has to be part
// of one of them.
GltfPlugin::GltfPlugin(siteview::HostChannel* channel)
    : gltfPluginJO(channel, std::string(Help::Config::PackagePath) + std::string(Help::Config::AndroidGltfPluginPath)) {}

// The host method is looked up by this string, so renaming it here needs the same change in the
// host class, which the C++ compiler cannot check. The same holds for the calls below.
void GltfPlugin::ReturnOnGltfLoadStart() const { gltfPluginJO.CallStatic("ReturnOnGltfLoadStart"); }

void GltfPlugin::ReturnOnGltfAllLoadFinish() const { gltfPluginJO.CallStatic("ReturnOnGltfAllLoadFinish"); }

void GltfPlugin::ReturnOnGltfLoadEnd(const std::string& id) const { gltfPluginJO.CallStatic("ReturnOnGltfLoadEnd", id); }

void GltfPlugin::ReturnOnGltfClickAndroid(const std::string& payload) const {
    gltfPluginJO.CallStatic("ReturnOnGltfClickAndroid", payload);
}

void GltfPlugin::ReturnGltfColliderBoxPosAndroid(const std::string& payload) const {
    gltfPluginJO.CallStatic("ReturnGltfColliderBoxPosAndroid", payload);
}

}  // namespace JavaProject
