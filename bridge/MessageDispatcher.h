// MessageDispatcher: delivers one host message to the component it names.
//
// A message is (scene object name, method name, one text). The dispatcher
// finds the live active object of that name and the first of its components
// that takes a command of that name. An unknown object or method is one
// warning line; a payload field that is not a number (PayloadError) or any
// other failure ends the command where it failed and is one error line.
#pragma once

#include <string>

namespace siteview {

class Scene;

class MessageDispatcher {
public:
    explicit MessageDispatcher(Scene& scene) : scene_(&scene) {}

    void Dispatch(const std::string& objectName, const std::string& method, const std::string& payload) const;

private:
    Scene* scene_;
};

}  // namespace siteview
