// CameraPlugin: the camera's door to the host's camera callbacks class,
// "com.corvellan.scenebridge.CameraPlugin".
//
// It only writes the camera's Euler angles for the host and calls
// "ReturnOnCameraRotationAndroid"; deciding when to report is the camera
// controller's business. It does not own the host channel, which outlives the
// scene; without a channel the calls are dropped.
#pragma once

#include "bridge/HostChannel.h"
#include "bridge/HostClass.h"
#include "engine/math/Vec3.h"

namespace JavaProject {

class CameraPlugin {
public:
    explicit CameraPlugin(siteview::HostChannel* channel);

    // Sends the Euler angles (tilt, yaw, roll in degrees) as one x#y#z text.
    void ReturnOnCameraRotation(const siteview::Vec3& eulerAngles) const;

    siteview::HostClass cameraPluginJO;
};

}  // namespace JavaProject
