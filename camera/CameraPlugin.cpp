// CameraPlugin: the host class handle and the rotation report.
#include "camera/CameraPlugin.h"

#include <string>

#include "bridge/Config.h"
#include "bridge/Util.h"

namespace JavaProject {

CameraPlugin::CameraPlugin(siteview::HostChannel* channel)
    : cameraPluginJO(channel,
                     std::string(Help::Config::PackagePath) + std::string(Help::Config::AndroidCameraPluginPath)) {}

void CameraPlugin::ReturnOnCameraRotation(const siteview::Vec3& eulerAngles) const {
    cameraPluginJO.CallStatic("ReturnOnCameraRotationAndroid", Help::Util::ToJavaString(eulerAngles));
}

}  // namespace JavaProject
