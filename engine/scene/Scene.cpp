// Scene: object ownership, cloning, destruction points and the frame loop.
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>

#include "engine/camera/Camera.h"
#include "engine/draw/GuiRecorder.h"
#include "engine/draw/LineRecorder.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/log/Log.h"
#include "engine/scene/CloneMap.h"
#include "engine/ui/OverlayLayout.h"

namespace siteview {
namespace {

// A failure that escapes a hook ends that hook only.
template <class Step>
void Guarded(Step&& step) {
    try {
        step();
    } catch (const std::exception& failure) {
        Log::Error(failure.what());
    } catch (...) {
        // Catches thrown values that do not derive from std::exception. One that got past here
        // would leave RunFrame early, with inFrame_ still true and the rest of the frame skipped.
        Log::Error("unknown failure in a frame step");
    }
}

// One draw per material of every enabled renderer on a live active object
// whose mesh has at least one triangle. `draws` holds the camera's draws of
// the last frame, which are overwritten in place: a mesh or material that is
// the same as in the slot's last draw is left there, which spares touching
// its reference count twice a frame.
void RecordMeshes(const std::vector<MeshRenderer*>& renderers, std::vector<MeshDraw>& draws) {
    // Slots filled so far, which is also the index of the next one. A renderer with three
    // materials, one of them null, takes two slots.
    size_t used = 0;
    for (MeshRenderer* renderer : renderers) {
        if (!renderer->enabled || !renderer->IsActiveAndAlive()) continue;
        const Mesh* mesh = renderer->DrawnMeshAddress();
        if (!mesh || mesh->TriangleCount() == 0) continue;
        const Mat4& model = renderer->ModelMatrix();
        for (const std::shared_ptr<Material>& material : renderer->sharedMaterials) {
            if (!material) continue;
            // Growth comes before the reference into the vector is taken, since emplace_back may
            // move the elements.
            if (used == draws.size()) draws.emplace_back();
            MeshDraw& draw = draws[used++];
            // Comparing addresses is enough: the slot's own shared_ptr keeps the old mesh alive,
            // so no new mesh can have taken its address.
            if (draw.mesh.get() != mesh) draw.mesh = renderer->DrawnMesh();
            if (draw.material != material) draw.material = material;
            draw.model = model;
            draw.renderQueue = material->RenderQueue();
        }
    }
    // Drops the slots this frame did not reach, and with them their hold on meshes and materials.
    // With 10 draws last frame and 7 now, the last 3 go.
    draws.erase(draws.begin() + static_cast<std::ptrdiff_t>(used), draws.end());
}

}  // namespace

Scene::Scene(const Clock& clock) : clock_(clock), time_(clock) {}

Scene::~Scene() = default;

SceneObject& Scene::MakeObject(std::string name, SceneObject* parent, bool isTemplate) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name), isTemplate);
    NoteStructureChange();
    (isTemplate ? templates_ : objects_).push_back(object);
    // SetParent refuses a destroyed parent, and the new object then stays at the root. Passing
    // false keeps the local placement as it is, so the object simply follows its parent.
    if (parent) object->SetParent(parent, false);
    return *object;
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    // A parent of the other kind is dropped rather than reported: the object is made at the root.
    return MakeObject(std::move(name), parent && !parent->IsTemplate() ? parent : nullptr, false);
}

SceneObject& Scene::CreateTemplate(std::string name, SceneObject* parent) {
    return MakeObject(std::move(name), parent && parent->IsTemplate() ? parent : nullptr, true);
}

// Copies one object, then its children, parents first. The component copies are gathered in
// `copies` and get neither registration nor hooks here, because their references may still point
// into the original until the whole hierarchy is mapped.
SceneObject& Scene::CopyHierarchy(const SceneObject& original, SceneObject* parent, CloneMap& map,
                                  std::vector<Component*>& copies) {
    SceneObject& copy = MakeObject(original.Name(), nullptr, false);
    copy.activeSelf_ = original.activeSelf_;
    copy.transform.CopyLocalFrom(original.transform);
    if (parent) {
        copy.parent_ = parent;
        parent->children_.push_back(&copy);
    }
    // Has to follow the link to the parent, whose activity it reads, and precede the children, who
    // read this copy's.
    copy.RefreshActiveInHierarchy();
    map.AddObject(original, copy);
    for (const auto& component : original.components_) {
        std::unique_ptr<Component> clone = component->Clone();
        clone->owner_ = &copy;
        map.AddComponent(*component, *clone);
        copies.push_back(clone.get());
        copy.components_.push_back(std::move(clone));
    }
    for (const SceneObject* child : original.children_) {
        // A child marked destroyed stays in the list until the next destruction point, so it is
        // passed over here.
        if (!child->destroyed_) CopyHierarchy(*child, &copy, map, copies);
    }
    return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    if (parent && (parent->IsTemplate() || parent->IsDestroyed())) parent = nullptr;
    CloneMap map;
    std::vector<Component*> copies;
    SceneObject& root = CopyHierarchy(original, parent, map, copies);
    // Three separate passes over all copies: references are remapped and every copy is registered
    // before the first created hook runs, so a hook that follows a reference or searches the scene
    // meets a complete hierarchy.
    for (Component* copy : copies) copy->RemapReferences(map);
    for (Component* copy : copies) Register(*copy);
    for (Component* copy : copies) {
        // Asked anew for each copy, since an earlier copy's hook may have deactivated or destroyed
        // this one. The pointer stays valid even then, as destroying only marks. A copy skipped
        // for being inactive gets its hook from RunPendingCreated once it is activated.
        if (copy->Object().ActiveInHierarchy() && !copy->Object().IsDestroyed()) RunCreated(*copy);
    }
    return root;
}

void Scene::Destroy(SceneObject& object) {
    if (object.destroyed_) return;
    object.MarkDestroyed();
    destroyPending_ = true;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->Name() == name && !object->IsDestroyed() && object->ActiveInHierarchy()) return object.get();
    }
    return nullptr;
}

Camera* Scene::MainCamera() const {
    for (Camera* camera : components_.OfType<Camera>()) {
        if (camera->isMain && camera->IsActiveAndAlive()) return camera;
    }
    return nullptr;
}

void Scene::SetScreenSize(int width, int height) {
    // Sizes below one pixel are raised to one: (0, -5) is stored as 1 by 1.
    screenWidth_ = std::max(width, 1);
    screenHeight_ = std::max(height, 1);
}

void Scene::Register(Component& component) { components_.Add(component); }

void Scene::RunCreated(Component& component) {
    if (component.created_) return;
    // Set before the hook runs, so a hook that switches its own object off and on does not start
    // itself again, and a hook that fails is not retried.
    component.created_ = true;
    Guarded([&] { component.OnCreated(); });
}

void Scene::RunPendingCreated(SceneObject& root) {
    // An inactive child ends the descent on its branch; its components wait until SetActive turns
    // that child on.
    if (!root.activeSelf_ || root.destroyed_) return;
    for (const auto& component : root.components_) RunCreated(*component);
    for (SceneObject* child : root.children_) RunPendingCreated(*child);
}

template <class Hook>
void Scene::ForEachActive(const std::vector<Component*>& list, Hook&& hook) {
    // Components that do not override the step's hook have nothing to do
    // here. Components added during the step wait for the next one; by
    // index, since the list may grow meanwhile.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component& component = *list[i];
        // Tested just before each call, so a component deactivated or destroyed by an earlier one
        // in the same step is skipped. The guard is per component: one failure does not stop the
        // others.
        if (component.created_ && component.IsActiveAndAlive()) Guarded([&] { hook(component); });
    }
}

double Scene::FrameElapsedSeconds() const {
    if (!inFrame_) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStartedAt_).count();
}

void Scene::RunFrame(std::optional<double> delta) {
    frameStartedAt_ = std::chrono::steady_clock::now();
    inFrame_ = true;
    ++frameCount_;
    if (delta) {
        time_.BeginFrame(clock_.Now(), *delta);
    } else {
        time_.BeginFrame(clock_.Now());
    }
    routines_.BeginFrame(frameCount_, time_.Time());
    // Queued input joins the feed before it is latched for this frame.
    if (messagePump_) messagePump_();
    feed_.Latch(input_);
    WakeRestingOnChange();

    bool startedAny = false;
    ForEachActive(components_.Unstarted(), [&](Component& c) {
        if (c.started_) return;
        // Set before the call, so a first-frame hook that fails is not run again next frame.
        c.started_ = true;
        startedAny = true;
        c.OnFirstFrame();
    });
    // Left until the walk is over, because ForEachActive goes through the unstarted components by
    // index.
    if (startedAny) components_.ForgetStarted();
    ForEachActive(components_.Awake(FrameHooks::UPDATE), [](Component& c) {
        // A component created during the first-frame step is not started yet; it waits for the
        // next frame, so OnUpdate never comes before OnFirstFrame.
        if (c.started_) c.OnUpdate();
    });
    routines_.ResumeDue();
    ForEachActive(components_.Awake(FrameHooks::LATE_UPDATE), [](Component& c) {
        if (c.started_) c.OnLateUpdate();
    });
    DestructionPoint();
    Render();
    GuiRecorder gui(MainCameraList(), static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
    // Checked a second time because the hooks and routines since the first check may have moved
    // the camera or objects, and the GUI step should find those components awake.
    WakeRestingOnChange();
    ForEachActive(components_.Awake(FrameHooks::GUI), [&](Component& c) { c.OnGui(gui); });
    Guarded([&] { OverlayLayout(*this, MainCameraList()).Run(); });
    DestructionPoint();
    // Must be read while inFrame_ is still true; afterwards FrameElapsedSeconds returns 0.
    lastFrameSeconds_ = FrameElapsedSeconds();
    inFrame_ = false;
}

void Scene::Render() {
    // The last frame's mesh draws and line batches are reused by the camera
    // that renders in the same place of the order, so a steady scene keeps
    // its draws from frame to frame.
    std::vector<std::pair<std::vector<MeshDraw>, std::vector<LineBatch>>> spareArrays;
    for (FrameDrawList& spent : lastFrame_) spareArrays.emplace_back(std::move(spent.meshes), std::move(spent.lines));
    lastFrame_.clear();
    std::vector<Camera*> order;
    for (Camera* camera : components_.OfType<Camera>()) {
        if (camera->IsActiveAndAlive()) order.push_back(camera);
    }
    // Lower depths render first. The sort is stable, so cameras of equal depth keep their registry
    // order from frame to frame, and with it their reused arrays.
    std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Chosen once for the whole pass, so an after-render hook that changes isMain cannot cause two
    // lists to be flagged.
    const Camera* mainCamera = MainCamera();
    for (const Camera* camera : order) {
        FrameDrawList list = camera->DescribeView();
        std::vector<LineBatch> lastLines;
        // The number of lists finished so far is this camera's place in the order. After a frame
        // with two cameras, a third finds no spare arrays and starts empty.
        if (lastFrame_.size() < spareArrays.size()) {
            auto& [meshes, lines] = spareArrays[lastFrame_.size()];
            list.meshes = std::move(meshes);
            lastLines = std::move(lines);
        }
        list.fromMainCamera = camera == mainCamera;
        list.lighting = lighting;
        RecordMeshes(components_.OfType<MeshRenderer>(), list.meshes);
        {
            // The recorder is built over `list`, so its scope closes before the list is moved into
            // lastFrame_.
            LineRecorder lines(list, std::move(lastLines));
            ForEachActive(components_.Awake(FrameHooks::AFTER_RENDER),
                          [&](Component& c) { c.OnAfterRender(*camera, lines); });
        }
        lastFrame_.push_back(std::move(list));
    }
}

void Scene::WakeRestingOnChange() {
    const Camera* camera = MainCamera();
    const RestingView view{camera, camera ? ScreenProjector(*camera) : ScreenProjector(), screenWidth_, screenHeight_,
                           structureRevision_, transformEpoch_};
    // The stored placement count starts at 0 and transformEpoch_ at 1, so the first call never
    // matches and always wakes.
    if (view == restingView_) return;
    // A view that moved, or a placement, leaves the rests through view changes.
    const bool onlyViewOrPlacements = view.camera == restingView_.camera && view.width == restingView_.width &&
                                      view.height == restingView_.height && view.structure == restingView_.structure;
    restingView_ = view;
    // If only a transform moved, say the epoch went from 7 to 8, this passes false; a renamed
    // object changes the structure count and passes true.
    components_.WakeAll(!onlyViewOrPlacements);
}

FrameDrawList* Scene::MainCameraList() {
    for (FrameDrawList& list : lastFrame_) {
        if (list.fromMainCamera) return &list;
    }
    return nullptr;
}

void Scene::DestructionPoint() {
    if (!destroyPending_) return;
    destroyPending_ = false;
    // Goes first, while the components still exist: the registry refers to them, and freeing their
    // objects below destroys them.
    components_.RemoveDestroyed();
    auto free = [](std::vector<std::shared_ptr<SceneObject>>& objects) {
        // Each live parent of destroyed children sheds all of them in one
        // pass over its child list, however many there are.
        std::vector<SceneObject*> parents;
        for (const auto& object : objects) {
            SceneObject* parent = object->parent_;
            // A destroyed parent is about to be freed along with its child list, so only live
            // parents need tidying.
            if (object->destroyed_ && parent && !parent->destroyed_) parents.push_back(parent);
        }
        std::sort(parents.begin(), parents.end(), std::less<>());
        // Three destroyed children enter their parent three times; sorting brings the repeats
        // together and this leaves one.
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        for (SceneObject* parent : parents) {
            std::erase_if(parent->children_, [](const SceneObject* child) { return child->destroyed_; });
        }
        // Comes after the child lists are trimmed, since trimming reads destroyed_ through
        // pointers to these very objects.
        std::erase_if(objects, [](const std::shared_ptr<SceneObject>& object) { return object->destroyed_; });
    };
    free(objects_);
    free(templates_);
}

}  // namespace siteview
