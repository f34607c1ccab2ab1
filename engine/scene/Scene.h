// Scene: the runtime context that owns every scene object and runs frames.
//
// One frame, in order:
//   1. the frame start: time and the routine clock advance, the message pump
//      delivers what the host queued, and the input is latched;
//   2. first-frame hooks of components created since the last frame;
//   3. update hooks;  4. async routines that are due;  5. late-update hooks;
//   6. destruction point;
//   7. for each active camera (by depth): record the scene into its
//      FrameDrawList, then after-render hooks draw into it;
//   8. the GUI pass: GUI hooks draw into the main camera's list;
//   9. overlay UI layout and mesh rebuilds, recorded into the main camera's
//      list (OverlayLayout);  10. destruction point.
// The scene is not thread-safe: it is driven from the engine's main thread.
// Tests make as many scenes as they like; nothing here is global.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/RoutineScheduler.h"
#include "engine/camera/ScreenProjector.h"
#include "engine/draw/FrameDrawList.h"
#include "engine/input/InputFeed.h"
#include "engine/input/InputState.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Services.h"
#include "engine/time/Clock.h"
#include "engine/time/FrameTime.h"

namespace siteview {

class Camera;

class Scene {
public:
    // The clock gives the engine time; it must outlive the scene.
    explicit Scene(const Clock& clock);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new live object, at the root or under a live parent.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // A new template object, at the template root or under a template parent.
    SceneObject& CreateTemplate(std::string name, SceneObject* parent = nullptr);
    // Deep-copies an object's hierarchy with its components into the live
    // scene (under parent, keeping the original's local placement), remaps the
    // copies' references, then runs their created hooks.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Marks an object and its descendants destroyed; freed at the next
    // destruction point. Destroying twice is harmless.
    void Destroy(SceneObject& object);

    // The first live, active, not destroyed object of that name, or null.
    SceneObject* Find(std::string_view name) const;
    // The first active camera flagged as main, or null.
    Camera* MainCamera() const;

    // Runs one frame at the clock's time. `delta` is the frame's duration
    // when the driver dictates it; otherwise it is the time since the
    // previous frame.
    void RunFrame(std::optional<double> delta = std::nullopt);
    // Called first in every frame, after the frame start; delivers host
    // messages that were queued between frames.
    void SetMessagePump(std::function<void()> pump) { messagePump_ = std::move(pump); }
    bool InFrame() const { return inFrame_; }
    uint64_t FrameCount() const { return frameCount_; }
    // Real (steady-clock) time since the current frame began, whatever the
    // scene's clock says; zero between frames. Work spread over frames paces
    // itself by it.
    double FrameElapsedSeconds() const;
    // Real duration of the last frame that ran to its end; zero before one has.
    double LastFrameSeconds() const { return lastFrameSeconds_; }

    // One draw list per camera that rendered in the last frame, in render order.
    const std::vector<FrameDrawList>& LastFrame() const { return lastFrame_; }
    // The sun and sky every camera's list is lit by, from the next frame on.
    Lighting lighting;

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    const InputState& Input() const { return input_; }
    InputFeed& Feed() { return feed_; }
    const FrameTime& Time() const { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    const RoutineScheduler& Routines() const { return routines_; }
    Services& GetServices() { return services_; }

    // Counts the changes of the scene's make-up: objects made, destroyed,
    // renamed, re-parented, given a component or changing their activity in
    // the hierarchy. Resting components wake when it moves.
    uint64_t StructureRevision() const { return structureRevision_; }
    void NoteStructureChange() { ++structureRevision_; }

    // Counts the changes to the placement of any object of the scene (a
    // local placement set, a parent changed); it never repeats and never is
    // 0. While it stays the same, every world placement read before is still
    // current (see TransformEpochCache). Transforms note their changes.
    uint64_t TransformEpoch() const { return transformEpoch_; }

    // Counts the wakes that ended some component's rest through view changes
    // (Component::RestThroughViewChanges).
    uint64_t ThroughViewWakeCount() const { return components_.ThroughViewWakes(); }
    void NoteTransformChange() { ++transformEpoch_; }

    // The components of type T on live, active, not destroyed objects, in the
    // order they were made.
    template <class T>
    std::vector<T*> ActiveComponents() const {
        std::vector<T*> found;
        for (T* component : components_.OfType<T>()) {
            if (component->IsActiveAndAlive()) found.push_back(component);
        }
        return found;
    }

private:
    friend class Component;
    friend class SceneObject;

    SceneObject& MakeObject(std::string name, SceneObject* parent, bool isTemplate);
    SceneObject& CopyHierarchy(const SceneObject& original, SceneObject* parent, class CloneMap& map,
                               std::vector<Component*>& copies);
    void Register(Component& component);
    void RunCreated(Component& component);
    // Runs deferred created hooks of an object's subtree that just became active.
    void RunPendingCreated(SceneObject& root);
    void Render();
    // The main camera's list of the last frame, or null when it did not render.
    FrameDrawList* MainCameraList();
    void DestructionPoint();
    // Wakes the resting components when the main camera's view, the screen,
    // the scene's make-up or any object's placement changed since the last
    // call; those resting through view changes only when the screen, the
    // main camera or the make-up changed.
    void WakeRestingOnChange();
    // Runs hook on each created, active and live component of the list, as
    // it stood when the step began.
    template <class Hook>
    void ForEachActive(const std::vector<Component*>& list, Hook&& hook);

    std::vector<std::shared_ptr<SceneObject>> objects_;
    std::vector<std::shared_ptr<SceneObject>> templates_;
    ComponentRegistry components_;
    bool destroyPending_ = false;
    uint64_t structureRevision_ = 0;
    // What the resting components last rested on.
    struct RestingView {
        const Camera* camera = nullptr;
        ScreenProjector projector;
        int width = 0;
        int height = 0;
        uint64_t structure = 0;
        uint64_t placements = 0;
        bool operator==(const RestingView&) const = default;
    };
    RestingView restingView_;
    uint64_t transformEpoch_ = 1;

    std::function<void()> messagePump_;
    bool inFrame_ = false;
    uint64_t frameCount_ = 0;
    std::chrono::steady_clock::time_point frameStartedAt_;
    double lastFrameSeconds_ = 0;
    std::vector<FrameDrawList> lastFrame_;
    int screenWidth_ = 1280;
    int screenHeight_ = 720;

    // Declared after the objects so that routines, whose frames may refer to
    // components, are destroyed first.
    const Clock& clock_;
    InputFeed feed_;
    InputState input_;
    FrameTime time_;
    RoutineScheduler routines_;
    Services services_;
};

}  // namespace siteview
