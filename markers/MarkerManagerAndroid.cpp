// MarkerManagerAndroid: payload checks and parsing for the marker commands,
// and the host callbacks.
#include "markers/MarkerManagerAndroid.h"

#include <vector>

#include "bridge/Config.h"
#include "bridge/PayloadFields.h"
#include "bridge/HostChannel.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "markers/Marker.h"

namespace siteview {
namespace {

using Help::Util;

}  // namespace

// Turns the host's text commands into calls on the registry it derives from, and registry events
// into host callbacks. ReceiveCommand finds the handler by name; a handler with several fields
// splits and parses them before it calls the inherited operation, so a refused payload changes no
// marker. In the other direction AfterParentInit must run first: it installs the click listener
// and makes the plugin through which clicks and the first-frame notice leave.
MarkerManagerAndroid::MarkerManagerAndroid(const MarkerManagerAndroid& other)
    : Cloneable(other), useDefaultDelegate(other.useDefaultDelegate) {}

// Runs from MarkerManager::OnCreated, which is when useDefaultDelegate is read; changing the flag
// later has no effect on the listener.
void MarkerManagerAndroid::AfterParentInit() {
    // The listener captures this, so it must not be carried over to another instance: a copied one
    // would still report through the original. With the flag off and no other listener set,
    // ConsumeClick declines each tap.
    if (useDefaultDelegate) onMarkerClickHandler = [this](Marker& marker) { OnMarkerClickAndroid(marker); };
    // Made even when the default listener is off, because OnFirstFrame reports through it too.
    markerPlugin.emplace(GetScene().GetServices().Find<HostChannel>());
}

void MarkerManagerAndroid::OnFirstFrame() {
    if (markerPlugin) markerPlugin->ReturnOnMarkerManagerPerpared();
}

void MarkerManagerAndroid::OnMarkerClickAndroid(Marker& marker) {
    Log::Info("OnMarkerClickAndroid");
    if (markerPlugin) markerPlugin->ReturnOnMarkerClickAndroid(marker);
}

void MarkerManagerAndroid::AddMarkerAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "AddMarkerAndroid,should be \"id-path\"", LogLevel::Error);
    // The payload has no field for useAssets, so markers added by the host get false.
    if (fields) AddMarker((*fields)[0], (*fields)[1], false);
}

template <class Apply>
void MarkerManagerAndroid::ColorCommand(const std::string& payload, const char* usage, Apply apply) {
    const auto fields = Help::PayloadFields(payload, 4, usage, LogLevel::Error);
    if (!fields) return;
    // Parsed before the colours, so a malformed ratio ends the command before either colour is
    // looked at.
    const float ratio = Util::ParseFloat((*fields)[3]);
    const std::optional<Color> innerColor = Util::StringToColor((*fields)[1], usage);
    const std::optional<Color> outerColor = Util::StringToColor((*fields)[2], usage);
    // Both colours are parsed before this test, so when both are malformed each one is reported,
    // not just the first.
    if (innerColor && outerColor) apply((*fields)[0], *innerColor, *outerColor, ratio);
}

void MarkerManagerAndroid::AddMarkerByColorAndroid(const std::string& payload) {
    ColorCommand(payload, "AddMarkerByColorAndroid,should be \"id-innerColor-outerColor-ratio\"",
                 [this](const std::string& id, const Color& inner, const Color& outer, float ratio) {
                     AddMarkerByColor(id, inner, outer, ratio);
                 });
}

// Takes the same payload as the add command but never creates a marker; an unknown id is only
// logged.
void MarkerManagerAndroid::SetMarkerColorAndroid(const std::string& payload) {
    ColorCommand(payload, "SetMarkerColorAndroid,should be \"id-innerColor-outerColor-ratio\"",
                 [this](const std::string& id, const Color& inner, const Color& outer, float ratio) {
                     SetMarkerColor(id, inner, outer, ratio);
                 });
}

// The payload isn't split, so a "^" in it counts as part of the id, and an empty payload is looked
// up like any other id.
void MarkerManagerAndroid::RemoveMakerAndroid(const std::string& payload) { RemoveMarker(payload); }

// The unused parameter keeps the signature that the command table's handlers share.
void MarkerManagerAndroid::RemoveAllAndroid(const std::string&) { RemoveAll(); }

void MarkerManagerAndroid::SetPositionAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetPositionAndroid,should be \"id-x#y#z\"";
    // A wrong field count is logged at information level here and in SetSizeAndroid, while the
    // other field-splitting commands log it as an error.
    const auto fields = Help::PayloadFields(payload, 2, USAGE, LogLevel::Info);
    if (!fields) return;
    // For "m1^1#2.5#0" the second field becomes the position (1, 2.5, 0) for m1.
    if (const std::optional<Vec3> position = Util::StringToVector3((*fields)[1], USAGE)) {
        SetPosition((*fields)[0], *position);
    }
}

void MarkerManagerAndroid::SetSizeAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetSizeAndroid,should be \"id-width#height\"";
    const auto fields = Help::PayloadFields(payload, 2, USAGE, LogLevel::Info);
    if (!fields) return;
    // The 2 is the number of integers required: "m1^64#32" sets width 64 and height 32.
    if (const auto size = Util::StringToInt((*fields)[1], 2, USAGE)) SetSize((*fields)[0], (*size)[0], (*size)[1]);
}

void MarkerManagerAndroid::SetPathAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "SetPathAndroid,should be \"id-path\"", LogLevel::Error);
    if (fields) SetPath((*fields)[0], (*fields)[1], false);
}

void MarkerManagerAndroid::ShowMarkerAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "ShowMarkerAndroid,should be \"id-show\"";
    const auto fields = Help::PayloadFields(payload, 2, USAGE, LogLevel::Error);
    if (!fields) return;
    // The condition tests whether the field could be parsed, not its value, so "false" still gets
    // through and hides the marker.
    if (const std::optional<bool> show = Util::StringToBool((*fields)[1], USAGE)) ShowMarker((*fields)[0], *show);
}

void MarkerManagerAndroid::ShowInfoWindowAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "ShowInfoWindowAndroid,should be \"id-content-subContent-show\"";
    const auto fields = Help::PayloadFields(payload, 4, USAGE, LogLevel::Error);
    if (!fields) return;
    // The flag is the last field, after both texts. Since empty fields count, "m1^Title^^true" is
    // valid and passes an empty subContent.
    if (const std::optional<bool> show = Util::StringToBool((*fields)[3], USAGE)) {
        ShowInfoWindow((*fields)[0], (*fields)[1], (*fields)[2], *show);
    }
}

void MarkerManagerAndroid::RemoveInfoWindowAndroid(const std::string& payload) { RemoveInfoWindow(payload); }

void MarkerManagerAndroid::SetMarkerInfoWindowOffsetAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "SetMarkerInfoWindowOffsetAndroid,should be \"id-offset\"", LogLevel::Error);
    // The number is parsed before the id is looked up, so a malformed offset ends the command even
    // when the marker doesn't exist.
    if (fields) SetMarkerInfoWindowOffset((*fields)[0], Util::ParseFloat((*fields)[1]));
}

void MarkerManagerAndroid::SetMarkerInfoWindowBaseDistanceAndroid(const std::string& payload) {
    const auto fields =
        Help::PayloadFields(payload, 2, "SetMarkerInfoWindowBaseDistanceAndroid,should be \"id-baseDistance\"", LogLevel::Error);
    // The command name and the registry method's name differ here; the table below has to keep the
    // name that the host sends.
    if (fields) SetMarkerCodeInfoWindowBaseDistance((*fields)[0], Util::ParseFloat((*fields)[1]));
}

void MarkerManagerAndroid::SetMarkerValidClickRadiusScaleAndroid(const std::string& payload) {
    const auto fields =
        Help::PayloadFields(payload, 2, "SetMarkerValidClickRadiusScaleAndroid,should be \"id-scale\"", LogLevel::Error);
    // An unknown id is logged here, while the two info window settings above ignore it.
    if (fields) SetMarkerValidClickRadiusScale((*fields)[0], Util::ParseFloat((*fields)[1]));
}

bool MarkerManagerAndroid::ReceiveCommand(std::string_view method, const std::string& payload) {
    // Built once, on the first command, and shared by all instances, which is why Invoke is given
    // *this. The strings are the names the host sends, so their spelling, "RemoveMakerAndroid"
    // included, can't change on this side alone. A new handler is unreachable until it has a row
    // here.
    static const CommandTable<MarkerManagerAndroid> commands{
        {"AddMarkerAndroid", &MarkerManagerAndroid::AddMarkerAndroid},
        {"AddMarkerByColorAndroid", &MarkerManagerAndroid::AddMarkerByColorAndroid},
        {"SetMarkerColorAndroid", &MarkerManagerAndroid::SetMarkerColorAndroid},
        {"RemoveMakerAndroid", &MarkerManagerAndroid::RemoveMakerAndroid},
        {"RemoveAllAndroid", &MarkerManagerAndroid::RemoveAllAndroid},
        {"SetPositionAndroid", &MarkerManagerAndroid::SetPositionAndroid},
        {"SetSizeAndroid", &MarkerManagerAndroid::SetSizeAndroid},
        {"SetPathAndroid", &MarkerManagerAndroid::SetPathAndroid},
        {"ShowMarkerAndroid", &MarkerManagerAndroid::ShowMarkerAndroid},
        {"ShowInfoWindowAndroid", &MarkerManagerAndroid::ShowInfoWindowAndroid},
        {"RemoveInfoWindowAndroid", &MarkerManagerAndroid::RemoveInfoWindowAndroid},
        {"SetMarkerInfoWindowOffsetAndroid", &MarkerManagerAndroid::SetMarkerInfoWindowOffsetAndroid},
        {"SetMarkerInfoWindowBaseDistanceAndroid", &MarkerManagerAndroid::SetMarkerInfoWindowBaseDistanceAndroid},
        {"SetMarkerValidClickRadiusScaleAndroid", &MarkerManagerAndroid::SetMarkerValidClickRadiusScaleAndroid},
    };
    return commands.Invoke(*this, method, payload);
}

}  // namespace siteview
