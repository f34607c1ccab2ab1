// PolygonManagerAndroid: the polygon registry with its host commands.
//
// Each command takes one text, split at every "^" into a fixed number of
// fields, and calls one registry operation. A payload with the wrong field
// count logs the command's usage line and does nothing; a vector, colour or
// boolean field that Help::Util refuses is logged there and the command does
// nothing; a floor height or floor number that is not a number ends the
// command with the codec's hard failure. The facade adds no state and sends
// nothing to the host.
#pragma once

#include <string>
#include <string_view>

#include "bridge/CommandReceiver.h"
#include "polygons/PolygonManager.h"

namespace siteview {

class PolygonManagerAndroid : public Cloneable<PolygonManagerAndroid, PolygonManager>, public CommandReceiver {
public:
    // id^floorHeight^floor^x#y#z^x#y#z^...
    void AddPolygonAndroid(const std::string& payload);
    // id^true|false
    void ShowPolygonAndroid(const std::string& payload);
    // id^x#y#z
    void SetPolygonTranslateAndroid(const std::string& payload);
    // The whole payload is the id.
    void RemovePolygonAndroid(const std::string& payload);
    // The payload is ignored.
    void RemoveAllAndroid(const std::string& payload);
    // id^r#g#b#a
    void SetPolygonColorAndroid(const std::string& payload);
    void SetPolygonFrameColorAndroid(const std::string& payload);
    // id^floor^r#g#b#a
    void SetPolygonFloorColorAndroid(const std::string& payload);
    void SetPolygonFloorFrameColorAndroid(const std::string& payload);
    // id^floor^true|false
    void ShowFloorPolygonAndroid(const std::string& payload);

    bool ReceiveCommand(std::string_view method, const std::string& payload) override;
};

}  // namespace siteview
