// ProjectionManagerAndroid: payload checks and parsing for the plane commands.
#include "projection/ProjectionManagerAndroid.h"

#include <optional>

#include "bridge/PayloadFields.h"
#include "bridge/Util.h"

namespace siteview {
namespace {

using Help::Util;

}  // namespace

// Turns host command texts into registry calls. ReceiveCommand finds the handler by method name;
// the handler splits and parses its payload, then calls one ProjectionManager operation. That call
// comes last, after every field has parsed, so a refused payload changes nothing. Unknown ids are
// left to the registry, which logs them. The add and remove commands do not split, so a "^" in
// their payload is part of the id.
void ProjectionManagerAndroid::AddProjectionAndroid(const std::string& payload) { AddProjection(payload); }

void ProjectionManagerAndroid::SetProjectionPositionAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetProjectionPositionAndroid,should be \"id-x#y#z\"";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    // "p1^1#2#3" moves p1 to (1, 2, 3).
    if (const std::optional<Vec3> position = Util::StringToVector3((*fields)[1], USAGE)) {
        SetPlanePosition((*fields)[0], *position);
    }
}

void ProjectionManagerAndroid::SetProjectionTextureAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "SetProjectionTexture,id-url");
    if (!fields) return;
    SetPlaneProjection((*fields)[0], (*fields)[1], true);
}

void ProjectionManagerAndroid::SetProjectionSize(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 3, "SetProjectionSize,id-width-height");
    if (!fields) return;
    // Both numbers are parsed before the size is set: "p1^56.5^77" fails here and the plane keeps
    // both old lengths.
    const int width = Util::ParseInt((*fields)[1]);
    const int height = Util::ParseInt((*fields)[2]);
    SetPlaneSize((*fields)[0], width, height);
}

void ProjectionManagerAndroid::SetShowAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetShowAndroid,should be \"id-show\"";
    // A wrong field count is logged as an error here, unlike in the other commands, which use the
    // default level.
    const auto fields = Help::PayloadFields(payload, 2, USAGE, LogLevel::Error);
    if (!fields) return;
    // The condition tests whether a value was parsed, not the value itself, so "p1^false" still
    // reaches ShowPlane.
    if (const std::optional<bool> show = Util::StringToBool((*fields)[1], USAGE)) ShowPlane((*fields)[0], *show);
}

void ProjectionManagerAndroid::RemoveAndroid(const std::string& payload) { RemovePlane(payload); }

void ProjectionManagerAndroid::RemoveAllAndroid(const std::string&) { RemoveAll(); }

bool ProjectionManagerAndroid::ReceiveCommand(std::string_view method, const std::string& payload) {
    // Static, so the table is built once, on the first command, and shared by all instances; the
    // handler runs on the instance passed to Invoke.
    static const CommandTable<ProjectionManagerAndroid> commands{
        {"AddProjectionAndroid", &ProjectionManagerAndroid::AddProjectionAndroid},
        {"SetProjectionPositionAndroid", &ProjectionManagerAndroid::SetProjectionPositionAndroid},
        {"SetProjectionTextureAndroid", &ProjectionManagerAndroid::SetProjectionTextureAndroid},
        {"SetProjectionSize", &ProjectionManagerAndroid::SetProjectionSize},
        {"SetShowAndroid", &ProjectionManagerAndroid::SetShowAndroid},
        {"RemoveAndroid", &ProjectionManagerAndroid::RemoveAndroid},
        {"RemoveAllAndroid", &ProjectionManagerAndroid::RemoveAllAndroid},
    };
    return commands.Invoke(*this, method, payload);
}

}  // namespace siteview
