// MessageDispatcher: name lookup, command lookup and failure logging.
#include "bridge/MessageDispatcher.h"

#include <exception>

#include "bridge/CommandReceiver.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"

namespace siteview {

void MessageDispatcher::Dispatch(const std::string& objectName, const std::string& method,
                                 const std::string& payload) const {
    if (SceneObject* object = scene_->Find(objectName)) {
        for (const auto& component : object->Components()) {
            auto* receiver = dynamic_cast<CommandReceiver*>(component.get());
            if (!receiver) continue;
            try {
                // False means the receiver did nothing, so the next component is asked; true ends
                // the search, even if a later component has a command of the same name.
                if (receiver->ReceiveCommand(method, payload)) return;
            } catch (const std::exception& failure) {
                // A failed command counts as delivered: returning here keeps later components from
                // running it too and skips the warning below.
                Log::Error("command failed:" + objectName + "." + method + "," + failure.what());
                return;
            } catch (...) {
                Log::Error("command failed:" + objectName + "." + method);
                return;
            }
        }
    }
    // Reached when the lookup gave null or no component took the command.
    Log::Warning("no receiver for message:" + objectName + "." + method);
}

}  // namespace siteview
