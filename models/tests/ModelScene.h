// ModelScene: the model registry wired as the site scene wires it — a model
// template with loadOnStart, the GtlfManagerAndroid facade on "GltfManager",
// a recording host channel — plus a main camera at (0, 0, -10) looking along
// +z over a 100 x 100 view, a dispatcher, and one ordered record of the host
// calls and log lines. Frames advance a virtual clock by 1/60 s each, except
// while the frames only wait for workers.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bridge/MessageDispatcher.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "models/GLTFComponent.h"
#include "models/GtlfManagerAndroid.h"

namespace siteview::testing {

// Host calls as "call:Method" or "call:Method:argument", log lines as
// "I:text", "W:text" or "E:text", in the order they happened.
class EventRecord : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override {
        events.push_back(std::string(1, LogLevelLetter(level)) + ":" + std::string(line));
    }
    void Called(const HostCall& call) {
        std::string event = "call:" + call.method;
        if (const auto* text = std::get_if<TextArgument>(&call.arguments)) event += ":" + text->text;
        events.push_back(event);
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
};

struct ModelSceneOptions {
    bool useDefaultDelegate = true;
    bool loadOnStart = true;
};

class ModelScene {
public:
    static constexpr double FRAME = 1.0 / 60;

    explicit ModelScene(ModelSceneOptions options = {}) {
        channel.SetObserver([this](const HostCall& call) { record.Called(call); });
        scene.GetServices().Provide<HostChannel>(channel);
        scene.SetScreenSize(100, 100);
        SceneObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.transform.SetPosition({0, 0, -10});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.isMain = true;
        camera.farClipPlane = 1000;

        modelTemplate = &scene.CreateTemplate("GLTFComponent").AddComponent<GLTFComponent>();
        modelTemplate->loadOnStart = options.loadOnStart;
        SceneObject& registryObject = scene.CreateObject("models");
        registryObject.SetActive(false);
        manager = &registryObject.AddComponent<GtlfManagerAndroid>();
        manager->gltfTemplate = MakeRef(*modelTemplate);
        manager->useDefaultDelegate = options.useDefaultDelegate;
        registryObject.SetActive(true);
    }

    void Send(const std::string& method, const std::string& payload) {
        dispatcher.Dispatch("GltfManager", method, payload);
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(FRAME);
            scene.RunFrame(FRAME);
        }
    }

    // Runs frames until no load is in flight and no routine waits, or fails
    // the test after ten seconds of real time.
    void Settle() {
        Frames();
        RunUntil([this] { return !manager->HasLoadsInProgress() && scene.Routines().WaitingCount() == 0; });
    }

    // Runs frames until done() holds, or fails the test after a minute of
    // real time. While every routine waits on a worker, the frames sleep a
    // little and leave the clock where it is, so that the engine time an
    // import takes does not depend on the machine.
    template <class Condition>
    void RunUntil(Condition done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) {
                ADD_FAILURE() << "the condition did not come true";
                return;
            }
            const RoutineScheduler& routines = scene.Routines();
            if (routines.WaitingCount() > 0 && routines.AllWaitingOnWorkers()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                scene.RunFrame(FRAME);
            } else {
                Frames();
            }
        }
    }

    // The registered model's object, or null.
    SceneObject* Model(const std::string& id) const {
        GLTFComponent* component = manager->GetGLTFComponent(id);
        return component ? &component->Object() : nullptr;
    }

    // The registry's children that are not destroyed: its model objects.
    size_t ModelObjectCount() const {
        size_t count = 0;
        for (const SceneObject* child : manager->Object().Children()) count += child->IsDestroyed() ? 0 : 1;
        return count;
    }

    EventRecord record;
    LogSinkScope logScope{record};
    VirtualClock clock;
    RecordingHostChannel channel;
    Scene scene{clock};
    MessageDispatcher dispatcher{scene};
    GLTFComponent* modelTemplate = nullptr;
    GtlfManagerAndroid* manager = nullptr;
};

}  // namespace siteview::testing
