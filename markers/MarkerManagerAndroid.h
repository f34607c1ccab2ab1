// MarkerManagerAndroid: the marker registry with its host commands and its
// host callbacks.
//
// The host reaches it by the object name "MarkerManager" and a command name,
// with one text payload split at every "^" into an exact number of fields
// (empty fields count). A wrong field count logs the command's usage line
// and does nothing; a colour, vector, integer pair or boolean field that
// Help::Util refuses is logged there and the command does nothing; a ratio,
// offset, base distance or scale that is not a number ends the command with
// the codec's hard failure. Commands never answer the host.
//
// Created with useDefaultDelegate true (the scene may change it before the
// component is created), it installs its own click listener, which logs
// "OnMarkerClickAndroid" and sends "ReturnOnMarkerClickAndroid" with the
// marker's text form; on its first frame it sends
// "ReturnOnMarkerManagerPerpared". It owns markerPlugin.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/CommandReceiver.h"
#include "markers/MarkerManager.h"
#include "markers/MarkerPlugin.h"

namespace siteview {

class MarkerManagerAndroid : public Cloneable<MarkerManagerAndroid, MarkerManager>, public CommandReceiver {
public:
    bool useDefaultDelegate = true;
    std::optional<JavaProject::MarkerPlugin> markerPlugin;

    MarkerManagerAndroid() = default;
    // A copy makes its own listener and plugin when it is created.
    MarkerManagerAndroid(const MarkerManagerAndroid& other);

    // id^path
    void AddMarkerAndroid(const std::string& payload);
    // id^r#g#b#a^r#g#b#a^ratio
    void AddMarkerByColorAndroid(const std::string& payload);
    void SetMarkerColorAndroid(const std::string& payload);
    // The whole payload is the id.
    void RemoveMakerAndroid(const std::string& payload);
    // The payload is ignored.
    void RemoveAllAndroid(const std::string& payload);
    // id^x#y#z
    void SetPositionAndroid(const std::string& payload);
    // id^width#height
    void SetSizeAndroid(const std::string& payload);
    // id^path
    void SetPathAndroid(const std::string& payload);
    // id^true|false
    void ShowMarkerAndroid(const std::string& payload);
    // id^content^subContent^true|false
    void ShowInfoWindowAndroid(const std::string& payload);
    // The whole payload is the id.
    void RemoveInfoWindowAndroid(const std::string& payload);
    // id^offset
    void SetMarkerInfoWindowOffsetAndroid(const std::string& payload);
    // id^baseDistance
    void SetMarkerInfoWindowBaseDistanceAndroid(const std::string& payload);
    // id^scale
    void SetMarkerValidClickRadiusScaleAndroid(const std::string& payload);

    // The listener installed by AfterParentInit.
    void OnMarkerClickAndroid(Marker& marker);

    void AfterParentInit() override;
    bool ReceiveCommand(std::string_view method, const std::string& payload) override;

protected:
    void OnFirstFrame() override;

private:
    // The two colour commands: ratio first, then both colours, then the call.
    template <class Apply>
    void ColorCommand(const std::string& payload, const char* usage, Apply apply);
};

}  // namespace siteview
