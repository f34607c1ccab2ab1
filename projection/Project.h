// Project: the axis and anchor overlay, for orientation.
//
// It draws the three world axes from the origin after each camera renders
// (when drawAxis is set) and shows or hides the anchor cube and plane that the
// scene assigns. It takes its three switches from the host itself, as the
// commands ShowAxis, ShowAnchorCube and ShowAnchorPlane, each a "true" or
// "false" payload.
#pragma once

#include <string>
#include <string_view>

#include "bridge/CommandReceiver.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

class Project : public Cloneable<Project>, public CommandReceiver {
public:
    static constexpr float AXIS_LENGTH = 1000;

    Ref<SceneObject> cube;
    Ref<SceneObject> plane;
    bool drawAxis = false;

    void ShowAxis(const std::string& payload);
    void ShowAnchorCube(const std::string& payload);
    void ShowAnchorPlane(const std::string& payload);

    bool ReceiveCommand(std::string_view method, const std::string& payload) override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;
    void OnAfterRender(const Camera& camera, LineRecorder& lines) override;
};

}  // namespace siteview
