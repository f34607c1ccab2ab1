// CameraControllerAndroid: payload parsing and the command table.
#include "camera/CameraControllerAndroid.h"

#include <optional>
#include <vector>

#include "bridge/Config.h"
#include "bridge/PayloadFields.h"
#include "bridge/PayloadError.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"
#include "engine/scene/Transform.h"

namespace siteview {
namespace {

// Turns text commands from the host into camera calls and settings. ReceiveCommand looks the
// method name up in one table and runs the member it names, which parses the payload it needs and
// then calls an inherited operation, sets the transform or writes a setting. Where a parser
// returns no value, the handler changes nothing. Written settings take effect in the next step
// that reads them. ParseLenientBool and its two helpers serve the compass command alone.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The second word must already be lower case, as only the first is folded, and only for A to Z.
// The size test also keeps the index within both.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != lowerCaseWord[i]) return false;
    }
    return true;
}

// The lenient boolean: "true" or "false" in any letter case, with white space
// around it. Anything else is a hard failure.
bool ParseLenientBool(const std::string& payload) {
    // Only the view is trimmed, so " True " reads as true while the error below still shows the
    // payload as it came.
    std::string_view text = payload;
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (EqualsIgnoringCase(text, "true")) return true;
    if (EqualsIgnoringCase(text, "false")) return false;
    throw PayloadError("not a boolean:" + payload);
}

}  // namespace

void CameraControllerAndroid::SetBuildTypeAndroid(const std::string& payload) {
    const auto type = Help::Util::StringToInt(payload, 1, "error set build type,typeStr must be \"0\" or \"1\"");
    if (type) SetBuildType((*type)[0]);
}

void CameraControllerAndroid::ResetNorthAndrod(const std::string&) { ResetNorth(); }

void CameraControllerAndroid::LookAtSphereAndroid(const std::string& payload) {
    const std::string usage = "LookAtSphereAndroid,must be centerVector3-radius-padding";
    const auto fields = Help::PayloadFields(payload, 3, usage);
    if (!fields) return;
    const std::optional<Vec3> center = Help::Util::StringToVector3((*fields)[0], usage);
    if (!center) return;
    const float radius = Help::Util::ParseFloat((*fields)[1]);
    const float padding = Help::Util::ParseFloat((*fields)[2]);
    LookAtSphere(*center, radius, padding);
}

void CameraControllerAndroid::SetCompassEnableAndroid(const std::string& payload) {
    SetCompassEnable(ParseLenientBool(payload));
}

void CameraControllerAndroid::SetHeadingRangeAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "SetHeadingRange,must be min-max,both are float");
    if (!fields) return;
    // Nothing moves at once: the next orbit or tilt clamps to the new limits. Set before the first
    // frame, they also decide the starting tilt, 40 for 20 and 60.
    headingMin = Help::Util::ParseFloat((*fields)[0]);
    headingMax = Help::Util::ParseFloat((*fields)[1]);
}

void CameraControllerAndroid::SetCameraTypeAndroid(const std::string& payload) {
    SetCameraType(Help::Util::ParseInt(payload));
}

// A distance of 100 becomes 50, within the zoom limits. The two commands do not undo each other:
// zooming out again gives 75.
void CameraControllerAndroid::ZoomInAndroid(const std::string&) { Zoom(-0.5f); }

void CameraControllerAndroid::ZoomOutAndroid(const std::string&) { Zoom(0.5f); }

void CameraControllerAndroid::SetCameraPosAndroid(const std::string& payload) {
    if (const std::optional<Vec3> position = Help::Util::StringToVector3(payload, "SetCameraPosAndroid")) {
        GetTransform().SetPosition(*position);
    }
}

void CameraControllerAndroid::SetCameraRotateAndroid(const std::string& payload) {
    if (const std::optional<Vec3> angles = Help::Util::StringToVector3(payload, "SetCameraRotateAndroid")) {
        GetTransform().SetLocalEulerAngles(*angles);
    }
}

void CameraControllerAndroid::SetEnableFlatRotateAndroid(const std::string& payload) {
    if (const std::optional<bool> enable =
            Help::Util::StringToBool(payload, "SetEnableFlatRotate,must be \"true\"or\"false\"")) {
        enableFlatRotation = *enable;
    }
}

void CameraControllerAndroid::SetTouchesHeadingSpeedFixAndroid(const std::string& payload) {
    // The tilt multiplies this by rotateSpeed, so at 0.0625 and a rotateSpeed of 10 each unit of
    // finger movement tilts by 0.625 degrees.
    touchesHeadingSpeedFix = Help::Util::ParseFloat(payload);
}

void CameraControllerAndroid::SetTouchesZoomSpeedFixAndroid(const std::string& payload) {
    touchesZoomSpeedFix = Help::Util::ParseFloat(payload);
}

void CameraControllerAndroid::SetRotateSpeedAndroid(const std::string& payload) {
    // Shared by the mouse orbit and the two-finger tilt, so a change made for one also changes the
    // other.
    rotateSpeed = Help::Util::ParseFloat(payload);
}

void CameraControllerAndroid::SetZoomRangeAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "SetZoomRangeAndroid,min[1,100]-max[100,10000]");
    if (!fields) return;
    // The width of the range also sets the zoom speed: at distance 100 the step factor is about
    // 1.4 for limits 1 and 1000, but 5 for 1 and 101.
    zoomMin = Help::Util::ParseFloat((*fields)[0]);
    zoomMax = Help::Util::ParseFloat((*fields)[1]);
}

void CameraControllerAndroid::SetZoomSpeedAndroid(const std::string& payload) {
    // Acts on the perspective wheel and pinch steps. The orthographic ones use orthoZoomSpeed, and
    // the zoom-in and zoom-out commands use neither.
    zoomSpeed = Help::Util::ParseFloat(payload);
}

bool CameraControllerAndroid::ReceiveCommand(std::string_view method, const std::string& payload) {
    // Built once, on the first call, and shared by every instance; the object to act on is passed
    // to Invoke. A new command needs a member that takes the payload string and an entry here.
    static const CommandTable<CameraControllerAndroid> commands{
        {"SetBuildTypeAndroid", &CameraControllerAndroid::SetBuildTypeAndroid},
        {"ResetNorthAndrod", &CameraControllerAndroid::ResetNorthAndrod},
        {"LookAtSphereAndroid", &CameraControllerAndroid::LookAtSphereAndroid},
        {"SetCompassEnableAndroid", &CameraControllerAndroid::SetCompassEnableAndroid},
        {"SetHeadingRangeAndroid", &CameraControllerAndroid::SetHeadingRangeAndroid},
        {"SetCameraTypeAndroid", &CameraControllerAndroid::SetCameraTypeAndroid},
        {"ZoomInAndroid", &CameraControllerAndroid::ZoomInAndroid},
        {"ZoomOutAndroid", &CameraControllerAndroid::ZoomOutAndroid},
        {"SetCameraPosAndroid", &CameraControllerAndroid::SetCameraPosAndroid},
        {"SetCameraRotateAndroid", &CameraControllerAndroid::SetCameraRotateAndroid},
        {"SetEnableFlatRotateAndroid", &CameraControllerAndroid::SetEnableFlatRotateAndroid},
        {"SetTouchesHeadingSpeedFixAndroid", &CameraControllerAndroid::SetTouchesHeadingSpeedFixAndroid},
        {"SetTouchesZoomSpeedFixAndroid", &CameraControllerAndroid::SetTouchesZoomSpeedFixAndroid},
        {"SetRotateSpeedAndroid", &CameraControllerAndroid::SetRotateSpeedAndroid},
        {"SetZoomRangeAndroid", &CameraControllerAndroid::SetZoomRangeAndroid},
        {"SetZoomSpeedAndroid", &CameraControllerAndroid::SetZoomSpeedAndroid},
    };
    return commands.Invoke(*this, method, payload);
}

}  // namespace siteview
