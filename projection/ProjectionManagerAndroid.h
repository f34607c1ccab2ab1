// ProjectionManagerAndroid: the plane registry with its host commands.
//
// Each command takes one text, split at every "^" into a fixed number of
// fields, and calls one registry operation; the id field is used as it is. A
// payload with the wrong field count logs the command's usage line and does
// nothing; a vector or boolean field that Help::Util refuses is logged there
// and the command does nothing; a size that is not an integer ends the command
// with the codec's hard failure, as does an image file that cannot be read.
// The facade adds no state and sends nothing to the host.
#pragma once

#include <string>
#include <string_view>

#include "bridge/CommandReceiver.h"
#include "projection/ProjectionManager.h"

namespace siteview {

class ProjectionManagerAndroid : public Cloneable<ProjectionManagerAndroid, ProjectionManager>,
                                 public CommandReceiver {
public:
    // The whole payload is the id.
    void AddProjectionAndroid(const std::string& payload);
    // id^x#y#z
    void SetProjectionPositionAndroid(const std::string& payload);
    // id^path of an image file
    void SetProjectionTextureAndroid(const std::string& payload);
    // id^width^height, whole numbers
    void SetProjectionSize(const std::string& payload);
    // id^true|false
    void SetShowAndroid(const std::string& payload);
    // The whole payload is the id.
    void RemoveAndroid(const std::string& payload);
    // The payload is ignored.
    void RemoveAllAndroid(const std::string& payload);

    bool ReceiveCommand(std::string_view method, const std::string& payload) override;
};

}  // namespace siteview
