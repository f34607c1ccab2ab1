// Component: behaviour attached to a scene object, driven by the frame loop.
//
// The scene calls the lifecycle hooks of components on live objects that are
// active in the hierarchy and not destroyed, in the order the components were
// created:
//   OnCreated      once, when the component is added or cloned (deferred until
//                  its object first becomes active),
//   OnFirstFrame   once, at the start of the first frame after creation,
//   OnUpdate / OnLateUpdate   every frame, before and after async routines,
//   OnAfterRender  after each camera has rendered the scene,
//   OnGui          in the immediate-mode GUI pass, drawing through the
//                  GuiRecorder it is given (GUI coordinates, origin top-left).
// Components on templates receive no hooks. A failure that escapes a hook is
// logged at error level and the frame goes on.
//
// Every concrete component derives from Cloneable<Self, Base> (Cloneable.h),
// which supplies Clone(); a component whose fields refer to scene objects or
// components overrides RemapReferences so that clones refer to the copies.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/async/Routine.h"
#include "engine/scene/Ref.h"

namespace siteview {

class Camera;
class CloneMap;
class GuiRecorder;
class LineRecorder;
class Scene;
class SceneObject;
class Transform;

struct FrameHooks;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;

    SceneObject& Object() const { return *owner_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    // Active in the hierarchy, live and not destroyed: what the hooks require.
    bool IsActiveAndAlive() const;

    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const CloneMap&) {}
    // The per-frame hooks the component overrides (first frame, update, late
    // update, after render, GUI), as FrameHooks bits. Cloneable answers for
    // its type; a component that is not Cloneable is assumed to override all.
    virtual uint8_t FrameHookBits() const { return 0x1F; }
    bool HasFrameHooks() const { return FrameHookBits() != 0; }

    // Ends a rest (see Rest): the component is visited again from the next
    // frame step on. Owners call it when they change what it shows.
    void Wake();
    bool IsResting() const { return resting_; }

protected:
    // Copies carry field values but belong to no object until added.
    Component(const Component&) {}
    Component& operator=(const Component&) = delete;

    virtual void OnCreated() {}
    virtual void OnFirstFrame() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnAfterRender(const Camera&, LineRecorder&) {}
    virtual void OnGui(GuiRecorder&) {}

    // Leaves the per-frame steps (update, late update, after render, GUI)
    // until woken: by Wake, by a change of the main camera's view or of the
    // screen, or by any object being made, destroyed, renamed, re-parented,
    // given a component or changing its activity. For a component whose
    // hooks, as long as its own state is unchanged, would do nothing again:
    // a frame then costs nothing for it.
    void Rest();
    // As Rest, except that neither a change of the main camera's view nor one
    // of any object's placement ends it (Wake, a change of the screen, of the
    // main camera or of the scene's make-up still do). For a component whose
    // view-dependent work is done meanwhile by a pass of its owner's, and
    // whose owners wake it when they move what it shows.
    void RestThroughViewChanges();

    // Starts an async routine owned by this component's object: it runs at
    // once until its first wait and is never resumed after the object has
    // been destroyed.
    void StartRoutine(Routine routine);

private:
    friend class ComponentRegistry;
    friend class Scene;
    friend class SceneObject;
    friend struct FrameHooks;

    SceneObject* owner_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool resting_ = false;
    // Resting through view changes (RestThroughViewChanges).
    bool restsThroughView_ = false;
    // In the registry's lists of resting components, one per kind of rest.
    bool listedResting_ = false;
    bool listedRestingThroughView_ = false;
};

// A handle on a component that reads as empty once its object is freed.
template <class T>
Ref<T> MakeRef(T& component);

}  // namespace siteview
