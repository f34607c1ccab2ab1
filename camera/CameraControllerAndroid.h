// CameraControllerAndroid: the camera controller as the host sees it.
//
// It adds one host command per camera setting or operation, addressed to the
// scene object "CameraController"; each takes one text payload. Multi-field
// payloads are split at "^" and must have exactly the expected number of
// fields; single-field commands take the whole payload. A wrong field count,
// a vector without three components or a boolean that is neither word is
// logged and changes nothing; a number that does not parse ends the command
// (PayloadError) and is logged by the dispatcher. Commands never answer the
// host. It has no state of its own.
#pragma once

#include <string>
#include <string_view>

#include "bridge/CommandReceiver.h"
#include "camera/CameraController.h"
#include "engine/scene/Cloneable.h"

namespace siteview {

class CameraControllerAndroid : public Cloneable<CameraControllerAndroid, CameraController>, public CommandReceiver {
public:
    // One integer: 0 desktop, 1 Android, anything else stored.
    void SetBuildTypeAndroid(const std::string& payload);
    // Payload ignored.
    void ResetNorthAndrod(const std::string& payload);
    // centre^radius^padding, centre x#y#z.
    void LookAtSphereAndroid(const std::string& payload);
    // true or false in any letter case, white space around it allowed.
    void SetCompassEnableAndroid(const std::string& payload);
    // min^max.
    void SetHeadingRangeAndroid(const std::string& payload);
    // One integer: 0 perspective, 1 orthographic.
    void SetCameraTypeAndroid(const std::string& payload);
    // Payload ignored: halves the distance to the screen-centre ground point.
    void ZoomInAndroid(const std::string& payload);
    // Payload ignored: makes that distance 1.5 times as long.
    void ZoomOutAndroid(const std::string& payload);
    // x#y#z, the world position.
    void SetCameraPosAndroid(const std::string& payload);
    // x#y#z, Euler angles of the local rotation.
    void SetCameraRotateAndroid(const std::string& payload);
    // "true" or "false".
    void SetEnableFlatRotateAndroid(const std::string& payload);
    void SetTouchesHeadingSpeedFixAndroid(const std::string& payload);
    void SetTouchesZoomSpeedFixAndroid(const std::string& payload);
    void SetRotateSpeedAndroid(const std::string& payload);
    // min^max; the ranges named in the usage message are not enforced.
    void SetZoomRangeAndroid(const std::string& payload);
    void SetZoomSpeedAndroid(const std::string& payload);

    bool ReceiveCommand(std::string_view method, const std::string& payload) override;
};

}  // namespace siteview
