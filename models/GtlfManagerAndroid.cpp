// GtlfManagerAndroid: payload checks and parsing for the model commands, and
// the forwarding of the registry's events to the host.
#include "models/GtlfManagerAndroid.h"

#include <vector>

#include "bridge/Config.h"
#include "bridge/PayloadFields.h"
#include "bridge/HostChannel.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {
namespace {

using Help::Util;

// Nested calls build a flat list: joining a with b and the result with c gives three fields with a
// separator between neighbours.
std::string Joined(const std::string& first, const std::string& second) {
    return first + std::string(Help::Config::ParamSeparator) + second;
}

}  // namespace

// Runs from OnCreated. With useDefaultDelegate off the load listeners are left as they are, but
// the plugin is still made, because click reports and collider answers go through it as well.
void GtlfManagerAndroid::AfterParentInit() {
    if (useDefaultDelegate) {
        // The listeners capture only this and use the plugin when an event is raised, so they may
        // be set before it exists.
        onGltfAllLoadFinishHandler = [this](int32_t loadState) { OnGltfAllLoadFinishDelegate(loadState); };
        onGltfLoadEndHandler = [this](const std::string& id) { OnGltfLoadEndDelegate(id); };
    }
    // The methods below dereference gltfPlugin without a check, so it has to be filled here before
    // a command or event reaches them.
    gltfPlugin.emplace(GetScene().GetServices().Find<HostChannel>());
}

void GtlfManagerAndroid::OnGltfAllLoadFinishDelegate(int32_t loadState) {
    // Any state other than LOAD_FINISH is reported as a start, so a new state constant would need
    // its own branch here.
    if (loadState == LOAD_FINISH) {
        gltfPlugin->ReturnOnGltfAllLoadFinish();
    } else {
        gltfPlugin->ReturnOnGltfLoadStart();
    }
}

void GtlfManagerAndroid::OnGltfLoadEndDelegate(const std::string& id) { gltfPlugin->ReturnOnGltfLoadEnd(id); }

void GtlfManagerAndroid::OnGltfClickAndroid(GLTFComponent& component) {
    const Transform& transform = component.GetTransform();
    // The host reads these fields by position: id, position, Euler angles, active flag. The flag
    // is sent as "True" or "False", while SetShowAndroid expects a lower-case "true".
    const std::string payload = Joined(
        Joined(Joined(component.id, Util::ToJavaString(transform.Position())), Util::ToJavaString(transform.EulerAngles())),
        component.Object().ActiveSelf() ? "True" : "False");
    gltfPlugin->ReturnOnGltfClickAndroid(payload);
}

void GtlfManagerAndroid::SetBasePosAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetBasePosAndroid,x#y#z";
    const auto fields = Help::PayloadFields(payload, 1, USAGE);
    if (!fields) return;
    // Applies to models created from now on; those already made stay where they are. Text that
    // does not parse leaves the old position.
    if (const std::optional<Vec3> position = Util::StringToVector3((*fields)[0], USAGE)) basePos = *position;
}

void GtlfManagerAndroid::EnableClickHandleAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "EnableClickHandleAndroid,true or false";
    const auto fields = Help::PayloadFields(payload, 1, USAGE);
    if (!fields) return;
    const std::optional<bool> enable = Util::StringToBool((*fields)[0], USAGE);
    if (!enable) return;
    if (*enable) {
        // Clicks reach the host only after this command, whatever useDefaultDelegate says.
        onGltfClickHanlder = [this](GLTFComponent& component) { OnGltfClickAndroid(component); };
    } else {
        // ConsumeClick returns false at once without a listener, so switching this off also stops
        // models from consuming clicks.
        onGltfClickHanlder = nullptr;
    }
}

void GtlfManagerAndroid::SetGltfScaleAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetGltfScaleAndroid,id-xS#yS#zS";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    // Goes through SetGltfScale, so an unregistered id is ignored and a hidden model becomes
    // visible.
    if (const std::optional<Vec3> scale = Util::StringToVector3((*fields)[1], USAGE)) SetGltfScale((*fields)[0], *scale);
}

void GtlfManagerAndroid::SetSyncAddSlotLimitAndroid(const std::string& payload) {
    // Only stores the limit. Waiting requests are tried at the next accepted request or finished
    // load, each of which starts at most one, and a lower limit does not stop loads already
    // running.
    AddSlotLimit = Util::ParseInt(payload);
}

void GtlfManagerAndroid::GetGltfColliderBoxAndroid(const std::string& payload) {
    // The whole payload is the id; nothing is split off it.
    const std::optional<std::array<Vec3, 2>> box = GetGltfColliderPos(payload);
    if (!box) {
        // An unknown id and a model without box colliders get the same answer, so the host
        // receives a reply either way. Neither this reply nor the one below names the id.
        gltfPlugin->ReturnGltfColliderBoxPosAndroid(Joined("null", "null"));
        return;
    }
    // The lower corner goes first, in the order GetGltfColliderPos returns them.
    const std::string corners = Joined(Util::ToJavaString((*box)[0]), Util::ToJavaString((*box)[1]));
    Log::Info("ReturnGltfColliderBoxPosAndroid:" + corners);
    gltfPlugin->ReturnGltfColliderBoxPosAndroid(corners);
}

void GtlfManagerAndroid::SetBaseRotateAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetBaseRotateAndroid,x#y#z";
    const auto fields = Help::PayloadFields(payload, 1, USAGE);
    if (!fields) return;
    // baseRotate adds its 90 degrees to y, so angles of 0, 0, 0 give models a rotation of 0, 90,
    // 0. Models already made keep theirs.
    if (const std::optional<Vec3> rotation = Util::StringToVector3((*fields)[0], USAGE)) baseRotate(*rotation);
}

void GtlfManagerAndroid::LoadFileAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "LoadFileAndroid,error parameter,must be id-path");
    // A local path sets UseStream on the component and is used as given, since CreateGLTF turns
    // AppendStreamingAssets off.
    if (fields) LoadFile((*fields)[0], (*fields)[1]);
}

void GtlfManagerAndroid::LoadNetAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "LoadNetAndroid,error parameter,must be id-url");
    // Shares the queue, the slots and the ids with LoadFileAndroid, so an id already used for a
    // file is refused here too.
    if (fields) LoadNet((*fields)[0], (*fields)[1]);
}

void GtlfManagerAndroid::SetGltfPosAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetGltfPosAndroid,id-x#y#z";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    // The count passed to the parser has to match the indices read below: three values for x, y
    // and z.
    if (const auto position = Util::StringToFloat((*fields)[1], 3, USAGE)) {
        SetGltfPos((*fields)[0], (*position)[0], (*position)[1], (*position)[2]);
    }
}

void GtlfManagerAndroid::SetGltfRotateAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetGltfRotateAndroid,id-xR#yR#zR";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    if (const auto angles = Util::StringToFloat((*fields)[1], 3, USAGE)) {
        // SetGltfRotate turns the model relative to the registry's object and adds 90 degrees to
        // the second angle.
        SetGltfRotate((*fields)[0], (*angles)[0], (*angles)[1], (*angles)[2]);
    }
}

void GtlfManagerAndroid::SetGltfColorAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetGltfColorAndroid,id-r#g#b#a";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    if (const auto rgba = Util::StringToFloat((*fields)[1], 4, USAGE)) {
        // This overload always selects the Transparent mode; SetGltfColorRenderingModeAndroid is
        // the command that lets the host choose.
        SetGltfColor((*fields)[0], (*rgba)[0], (*rgba)[1], (*rgba)[2], (*rgba)[3]);
    }
}

void GtlfManagerAndroid::SetGltfColorRenderingModeAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetGltfColorRenderingModeAndroid,id-mode-r#g#b#a";
    const auto fields = Help::PayloadFields(payload, 3, USAGE);
    if (!fields) return;
    const std::optional<Color> color = Util::StringToColor((*fields)[2], USAGE);
    // Leaves before the model is touched, so a bad colour does not change the mode or show a
    // hidden model.
    if (!color) return;
    // Codes 0, 1 and 2 select Opaque, Cutout and Fade; 3 and any other number, such as 7 or -1,
    // select Transparent.
    const RenderingMode mode = GetMode(Util::ParseInt((*fields)[1]));
    SetGltfColor((*fields)[0], *color, mode);
}

void GtlfManagerAndroid::ResetColorAndroid(const std::string& payload) { ResetColor(payload); }

void GtlfManagerAndroid::SetShowAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "SetShowAndroid,id-show");
    // The comparison is exact: "true" shows the model, and any other text, "True" and "1"
    // included, hides it.
    if (fields) SetShow((*fields)[0], (*fields)[1] == "true");
}

void GtlfManagerAndroid::ToggleAndroid(const std::string& payload) { Toggle(payload); }

void GtlfManagerAndroid::RemoveAndroid(const std::string& payload) { Remove(payload); }

// The payload is ignored; the parameter is there because every entry of the command table has the
// same signature.
void GtlfManagerAndroid::RemoveAllAndroid(const std::string&) { RemoveAll(); }

bool GtlfManagerAndroid::ReceiveCommand(std::string_view method, const std::string& payload) {
    // Built on the first call and shared by all instances; the entries are member pointers, so
    // Invoke is given the object to call them on. A new command can be reached by name only once
    // it is listed here, and the string is what the host sends.
    static const CommandTable<GtlfManagerAndroid> commands{
        {"SetBasePosAndroid", &GtlfManagerAndroid::SetBasePosAndroid},
        {"EnableClickHandleAndroid", &GtlfManagerAndroid::EnableClickHandleAndroid},
        {"SetGltfScaleAndroid", &GtlfManagerAndroid::SetGltfScaleAndroid},
        {"SetSyncAddSlotLimitAndroid", &GtlfManagerAndroid::SetSyncAddSlotLimitAndroid},
        {"GetGltfColliderBoxAndroid", &GtlfManagerAndroid::GetGltfColliderBoxAndroid},
        {"SetBaseRotateAndroid", &GtlfManagerAndroid::SetBaseRotateAndroid},
        {"LoadFileAndroid", &GtlfManagerAndroid::LoadFileAndroid},
        {"LoadNetAndroid", &GtlfManagerAndroid::LoadNetAndroid},
        {"SetGltfPosAndroid", &GtlfManagerAndroid::SetGltfPosAndroid},
        {"SetGltfRotateAndroid", &GtlfManagerAndroid::SetGltfRotateAndroid},
        {"SetGltfColorAndroid", &GtlfManagerAndroid::SetGltfColorAndroid},
        {"SetGltfColorRenderingModeAndroid", &GtlfManagerAndroid::SetGltfColorRenderingModeAndroid},
        {"ResetColorAndroid", &GtlfManagerAndroid::ResetColorAndroid},
        {"SetShowAndroid", &GtlfManagerAndroid::SetShowAndroid},
        {"ToggleAndroid", &GtlfManagerAndroid::ToggleAndroid},
        {"RemoveAndroid", &GtlfManagerAndroid::RemoveAndroid},
        {"RemoveAllAndroid", &GtlfManagerAndroid::RemoveAllAndroid},
    };
    return commands.Invoke(*this, method, payload);
}

}  // namespace siteview
