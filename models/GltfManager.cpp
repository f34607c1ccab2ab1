// GltfManager: the table of models, the load queue with its slots, and the
// model lifecycle.
#include "models/GltfManager.h"

#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {
namespace {

// Calls a listener through a copy, so that a listener that replaces itself
// is not destroyed while it runs.
template <class Listener, class... Arguments>
void Raise(const Listener& listener, const Arguments&... arguments) {
    // An empty std::function tests false, so an event that nobody listens to is dropped here
    // instead of throwing std::bad_function_call.
    if (const Listener copy = listener) copy(arguments...);
}

}  // namespace

// The atomic slot count and the mutex cannot be copied, so this constructor is written by hand. A
// field added to the class starts at its default in a clone unless it is listed here.
GltfManager::GltfManager(const GltfManager& other)
    : Cloneable(other),
      gltfTemplate(other.gltfTemplate),
      basePos(other.basePos),
      AddSlotLimit(other.AddSlotLimit),
      baseRotateQ(other.baseRotateQ) {}

void GltfManager::OnCreated() {
    Object().SetName("GltfManager");
    // This virtual hook is where GtlfManagerAndroid installs its listeners and makes its door to
    // the host, so both exist before a load can raise an event.
    AfterParentInit();
    // Replaces whatever baseRotateQ held with Euler(0, 90, 0).
    baseRotate({0, 0, 0});
}

void GltfManager::baseRotate(const Vec3& eulerAngles) {
    baseRotateQ = Quat::Euler(eulerAngles.x, eulerAngles.y + 90, eulerAngles.z);
}

void GltfManager::LoadFile(const std::string& id, const std::string& filePath) { LoadGltfInQueen(id, filePath, false); }

void GltfManager::LoadNet(const std::string& id, const std::string& url) { LoadGltfInQueen(id, url, true); }

void GltfManager::LoadGltfInQueen(const std::string& id, const std::string& path, bool isUrl) {
    // An id is registered after a failed load too, so loading it again needs a Remove first.
    if (gltfTable.contains(id)) return;
    // One model per id: a second model for an id in flight could never
    // register, and would keep its slot for good.
    if (loadingIds_.contains(id)) {
        Log::Info("gltf is loading,id:" + id);
        return;
    }
    for (const GltfInfo& queued : gltfAddQuene) {
        if (queued.id == id) {
            Log::Info("gltf is loading,id:" + id);
            return;
        }
    }
    gltfAddQuene.emplace_back(isUrl, id, path);
    // Starts the oldest waiting request, which need not be the one just added.
    TryLoadGltfInSlot();
}

void GltfManager::TryLoadGltfInSlot() {
    // With a limit of 1 and requests A and B, LOAD_START is raised for A and again when A ends and
    // B is tried; LOAD_FINISH follows only after B.
    if (useSlot.load() == 0) Raise(onGltfAllLoadFinishHandler, LOAD_START);
    // In 64 bits: the host may set any 32-bit limit.
    if (static_cast<int64_t>(AddSlotLimit) - useSlot.load() < 1) return;
    if (gltfAddQuene.empty()) return;
    // Copied because pop_front destroys the element that front refers to.
    const GltfInfo next = gltfAddQuene.front();
    gltfAddQuene.pop_front();
    LoadGltf(next);
}

void GltfManager::LoadGltf(const GltfInfo& gltfInfo) {
    if (!gltfTemplate) {
        Log::Error("GltfManager has no model template; dropped the load of id:" + gltfInfo.id);
        return;
    }
    useSlot.fetch_add(1);
    loadingIds_.insert(gltfInfo.id);
    // The import begins on the component's first frame, so the source and the handler set below
    // are in place before they are read.
    GLTFComponent& component = CreateGLTF(gltfInfo.id);
    component.UseStream = !gltfInfo.isUrl;
    component.GLTFUri = gltfInfo.path;
    component._onLoadFinishHandler = [this](GLTFComponent& finished) { OnLoadGltfFinish(finished); };
    Log::Info("start load gltf,id:" + gltfInfo.id + ",fromNet:" + (gltfInfo.isUrl ? "True" : "False") +
              ",url:" + gltfInfo.path);
}

GLTFComponent& GltfManager::CreateGLTF(const std::string& id) {
    SceneObject& clone = GetScene().Instantiate(gltfTemplate->Object());
    GLTFComponent& component = *clone.GetComponent<GLTFComponent>();
    component.AppendStreamingAssets = false;
    component.Multithreaded = true;
    component.PlayAnimationOnLoad = true;
    clone.SetParent(&Object(), true);
    // Set after the parenting and as world values, so the place of the registry's own object does
    // not shift the model.
    clone.transform.SetPosition(basePos);
    component.Collider = ColliderKind::Box;
    clone.transform.SetRotation(baseRotateQ);
    component.id = id;
    return component;
}

void GltfManager::OnLoadGltfFinish(GLTFComponent& component) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    const std::string id = component.id;
    Log::Info("on load finish:" + id);
    // A model that is retried finishes more than once. Throwing before the lines below keeps its
    // later finishes from releasing a slot twice.
    if (gltfTable.contains(id)) throw std::invalid_argument("the gltf table already holds the id:" + id);
    gltfTable.emplace(id, MakeRef(component));
    loadingIds_.erase(id);
    useSlot.fetch_sub(1);
    // The id is registered and its slot free by now, so the listener can already act on the model
    // or request another load.
    Raise(onGltfLoadEndHandler, id);
    if (!gltfAddQuene.empty()) {
        TryLoadGltfInSlot();
    } else if (useSlot.load() == 0) {
        Raise(onGltfAllLoadFinishHandler, LOAD_FINISH);
    }
}

GLTFComponent* GltfManager::Registered(const std::string& id) const {
    const auto found = gltfTable.find(id);
    if (found == gltfTable.end()) return nullptr;
    GLTFComponent* component = found->second.Get();
    return component && !component->Object().IsDestroyed() ? component : nullptr;
}

// Looks at the table alone: an entry whose object was destroyed elsewhere still counts here, while
// Registered gives null for it.
bool GltfManager::IsInstantiate(const std::string& id) const { return gltfTable.contains(id); }

bool GltfManager::IsActive(const std::string& id) const {
    const GLTFComponent* component = Registered(id);
    return component && component->Object().ActiveSelf();
}

void GltfManager::SetShow(const std::string& id, bool show) {
    if (GLTFComponent* component = Registered(id)) component->Object().SetActive(show);
}

void GltfManager::Toggle(const std::string& id) {
    if (Registered(id)) SetShow(id, !IsActive(id));
}

// Finds registered models only, so a queued or loading id is left alone and registers later. An
// entry whose component is gone is still erased, which frees its id for a new load.
void GltfManager::Remove(const std::string& id) {
    const auto found = gltfTable.find(id);
    if (found == gltfTable.end()) return;
    if (GLTFComponent* component = found->second.Get()) GetScene().Destroy(component->Object());
    gltfTable.erase(found);
}

// The queue and the loads in flight are untouched, so their models can still appear afterwards.
void GltfManager::RemoveAll() {
    for (const auto& [id, entry] : gltfTable) {
        if (GLTFComponent* component = entry.Get()) GetScene().Destroy(component->Object());
    }
    gltfTable.clear();
}

GLTFComponent* GltfManager::GetGLTFComponent(const std::string& id) const { return Registered(id); }

bool GltfManager::HasLoadsInProgress() const { return useSlot.load() > 0; }

}  // namespace siteview
