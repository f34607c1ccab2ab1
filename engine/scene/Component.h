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
class ComponentRegistry;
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
    // The per-frame hooks (first frame, update, late update, after render,
    // GUI) the component overrides, as FrameHooks::Hook bits. Cloneable
    // answers for its type; a component that is not Cloneable is assumed to
    // override them all.
    virtual uint8_t OverriddenFrameHooks() const;
    bool HasFrameHooks() const { return OverriddenFrameHooks() != 0; }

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
};

// A handle on a component that reads as empty once its object is freed.
template <class T>
Ref<T> MakeRef(T& component);

}  // namespace siteview
