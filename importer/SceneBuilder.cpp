// SceneBuilder: the node walk, one unit of work per object made.
#include "importer/SceneBuilder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <utility>

#include "engine/async/Worker.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "importer/AnimationPlayer.h"
#include "importer/ImportError.h"
#include "importer/ModelStream.h"

namespace siteview {
namespace {

using SteadyClock = std::chrono::steady_clock;

double SecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

bool Gone(const Ref<SceneObject>& object) {
    const SceneObject* target = object.Get();
    return !target || target->IsDestroyed();
}

// The handles of the built nodes by node index, in blocks made when the walk
// first reaches one: a large model's table is laid out a block at a time
// across the units, not all in the first one, where fresh pages are slow to
// come by while the workers convert.
class BuiltNodes {
public:
    explicit BuiltNodes(size_t nodeCount) : blocks_((nodeCount + BLOCK_SIZE - 1) / BLOCK_SIZE) {}

    // Whether the node's object was made and has not been freed since.
    bool Has(size_t node) const {
        const std::unique_ptr<Block>& block = blocks_[node / BLOCK_SIZE];
        return block && static_cast<bool>((*block)[node % BLOCK_SIZE]);
    }
    void Set(size_t node, Ref<SceneObject> object) {
        std::unique_ptr<Block>& block = blocks_[node / BLOCK_SIZE];
        if (!block) block = std::make_unique<Block>();
        (*block)[node % BLOCK_SIZE] = std::move(object);
    }
    // Moves out every node's handle, empty for those not built.
    std::vector<Ref<SceneObject>> TakeAll(size_t nodeCount) {
        std::vector<Ref<SceneObject>> all(nodeCount);
        for (size_t node = 0; node < nodeCount; ++node) {
            if (std::unique_ptr<Block>& block = blocks_[node / BLOCK_SIZE])
                all[node] = std::move((*block)[node % BLOCK_SIZE]);
        }
        return all;
    }

private:
    static constexpr size_t BLOCK_SIZE = 1024;
    using Block = std::array<Ref<SceneObject>, BLOCK_SIZE>;
    std::vector<std::unique_ptr<Block>> blocks_;
};

// Frees the handles at the next frame's routine step: releasing tens of
// thousands of them costs about a millisecond, which the frame that built the
// last node has no room for.
Routine ReleaseNextFrame([[maybe_unused]] BuiltNodes handles) { co_await NextFrame{}; }

}  // namespace

SceneBuilder::SceneBuilder(const ModelData& model, MaterialCache& materials, const ImportSettings& settings,
                           Ref<ImportScheduler> scheduler, Scene& scene, const StreamedRead* streamed)
    : model_(model),
      materials_(materials),
      settings_(settings),
      scheduler_(std::move(scheduler)),
      scene_(scene),
      hadParent_(settings.sceneParent.Get() != nullptr),
      streamed_(streamed),
      readDone_(streamed == nullptr) {}

bool SceneBuilder::ReadDone() {
    if (readDone_) return true;
    try {
        readDone_ = streamed_->poll();
    } catch (...) {
        readFailed_ = true;
        throw;
    }
    return readDone_;
}

std::future<void> SceneBuilder::NextChange() { return streamed_->stream.NextChange(); }

bool SceneBuilder::NodeReady(const ModelNode& node) {
    if (readDone_ || node.mesh < 0) return true;
    if (!streamed_->stream.MeshConverted(static_cast<size_t>(node.mesh))) return ReadDone();
    for (const ModelPrimitive& primitive : model_.meshes[static_cast<size_t>(node.mesh)].primitives) {
        // The file's materials show textures, which are decoded last.
        if (primitive.material >= 0) return ReadDone();
    }
    return true;
}

size_t SceneBuilder::UnitsAllowed() const {
    ImportScheduler* scheduler = scheduler_.Get();
    return scheduler ? scheduler->UnitsAllowed() : 0;
}

void SceneBuilder::Charge(double seconds, size_t units) const {
    if (ImportScheduler* scheduler = scheduler_.Get()) scheduler->Charge(seconds, units);
}

void SceneBuilder::CheckAlive(const Ref<SceneObject>& root) const {
    if (hadParent_ && Gone(settings_.sceneParent))
        throw ImportError("the import stopped: its scene parent was destroyed");
    if (Gone(root)) throw ImportError("the import stopped: the imported scene was destroyed");
}

std::vector<int> SceneBuilder::RootNodes(int sceneIndex, std::string& sceneName) const {
    int index = sceneIndex;
    if (index == -1) index = model_.defaultScene >= 0 ? model_.defaultScene : (model_.scenes.empty() ? -1 : 0);
    if (index >= 0) {
        if (static_cast<size_t>(index) >= model_.scenes.size()) {
            throw ImportError("scene " + std::to_string(sceneIndex) + " does not exist");
        }
        const ModelScene& scene = model_.scenes[static_cast<size_t>(index)];
        sceneName = scene.name;
        return scene.nodes;
    }
    if (sceneIndex < -1) throw ImportError("scene " + std::to_string(sceneIndex) + " does not exist");
    // No scenes at all: every node without a parent is a root.
    std::vector<bool> isChild(model_.nodes.size(), false);
    for (const ModelNode& node : model_.nodes) {
        for (const int child : node.children) isChild[static_cast<size_t>(child)] = true;
    }
    std::vector<int> roots;
    for (size_t i = 0; i < model_.nodes.size(); ++i) {
        if (!isChild[i]) roots.push_back(static_cast<int>(i));
    }
    return roots;
}

size_t SceneBuilder::CountObjects(const std::vector<int>& roots, const std::function<size_t(int)>& primitivesOf) const {
    std::vector<bool> counted(model_.nodes.size(), false);
    std::vector<int> pending(roots.begin(), roots.end());
    size_t objects = 1;  // the scene's root
    while (!pending.empty() && objects <= MAX_OBJECTS) {
        const int index = pending.back();
        pending.pop_back();
        if (counted[static_cast<size_t>(index)]) continue;
        counted[static_cast<size_t>(index)] = true;
        const ModelNode& node = model_.nodes[static_cast<size_t>(index)];
        const size_t primitives = node.mesh >= 0 ? primitivesOf(node.mesh) : 0;
        objects += 1 + (primitives > 1 ? primitives : 0);
        pending.insert(pending.end(), node.children.begin(), node.children.end());
    }
    return objects;
}

RoutineOf<Ref<SceneObject>> SceneBuilder::Build(int sceneIndex, bool show, Ref<SceneObject>& lastScene) {
    const Ref<SceneObject> before = lastScene;
    try {
        co_return co_await BuildAll(sceneIndex, show, lastScene);
    } catch (...) {
        if (readFailed_) {
            SceneObject* partial = lastScene.Get();
            if (partial && partial != before.Get() && !partial->IsDestroyed()) scene_.Destroy(*partial);
            lastScene = before;
        }
        throw;
    }
}

RoutineOf<Ref<SceneObject>> SceneBuilder::BuildAll(int sceneIndex, bool show, Ref<SceneObject>& lastScene) {
    if (UnitsAllowed() == 0) co_await NextFrame{};
    // Finding the roots and counting the objects is the first unit.
    SteadyClock::time_point setupStart = SteadyClock::now();
    std::string sceneName;
    const std::vector<int> roots = RootNodes(sceneIndex, sceneName);
    // While meshes convert, their primitives are counted as the file lists
    // them; only when that is too many does the count wait for the real ones.
    if (!ReadDone() && CountObjects(roots, [this](int mesh) {
            return streamed_->stream.PrimitiveBound(static_cast<size_t>(mesh));
        }) > MAX_OBJECTS) {
        while (!ReadDone()) {
            std::future<void> change = NextChange();
            if (!ReadDone()) co_await WorkerResult(std::move(change));
        }
        setupStart = SteadyClock::now();
    }
    if (ReadDone() && CountObjects(roots, [this](int mesh) {
            return model_.meshes[static_cast<size_t>(mesh)].primitives.size();
        }) > MAX_OBJECTS) {
        throw ImportError("the scene would make more than " + std::to_string(MAX_OBJECTS) + " objects");
    }
    if (hadParent_ && Gone(settings_.sceneParent))
        throw ImportError("the import stopped: its scene parent was destroyed");

    SceneObject& rootObject = scene_.CreateObject(sceneName.empty() ? "Scene" : sceneName, settings_.sceneParent.Get());
    if (!show) rootObject.SetActive(false);
    const Ref<SceneObject> root = rootObject.SelfRef();
    lastScene = root;

    BuiltNodes built(model_.nodes.size());
    // Depth first, children in file order: the stack holds (node, parent) pairs.
    std::vector<std::pair<int, Ref<SceneObject>>> pending;
    for (auto node = roots.rbegin(); node != roots.rend(); ++node) pending.emplace_back(*node, root);
    // A unit is an object made. The scheduler grants units in groups; the
    // clock is read once per group, which runs from the end of the one before.
    SteadyClock::time_point start = SteadyClock::now();
    Charge(SecondsBetween(setupStart, start), 1);
    size_t granted = 0;
    size_t made = 0;
    const auto chargeGroup = [&] {
        if (made == 0) return;
        const SteadyClock::time_point end = SteadyClock::now();
        Charge(SecondsBetween(start, end), made);
        start = end;
        made = 0;
    };
    while (!pending.empty()) {
        if (granted == 0) {
            chargeGroup();
            granted = UnitsAllowed();
            if (granted == 0) {
                co_await NextFrame{};
                CheckAlive(root);
                start = SteadyClock::now();
                granted = std::max<size_t>(UnitsAllowed(), 1);
            }
        }
        const auto [nodeIndex, parent] = pending.back();
        SceneObject* parentObject = parent.Get();
        if (!parentObject || parentObject->IsDestroyed() || built.Has(static_cast<size_t>(nodeIndex))) {
            // A branch destroyed while building, or a node listed twice by the scene.
            pending.pop_back();
            continue;
        }
        const ModelNode& node = model_.nodes[static_cast<size_t>(nodeIndex)];
        if (!NodeReady(node)) {
            chargeGroup();
            std::future<void> change = NextChange();
            if (!NodeReady(node)) co_await WorkerResult(std::move(change));
            CheckAlive(root);
            start = SteadyClock::now();
            granted = 0;
            continue;
        }
        pending.pop_back();
        SceneObject& object = scene_.CreateObject(node.name, parentObject);
        const size_t objects = 1 + BuildNode(nodeIndex, object);
        built.Set(static_cast<size_t>(nodeIndex), object.SelfRef());
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
            pending.emplace_back(*child, object.SelfRef());
        }
        made += objects;
        granted -= std::min(granted, objects);
    }
    chargeGroup();
    while (!ReadDone()) {
        std::future<void> change = NextChange();
        if (!ReadDone()) co_await WorkerResult(std::move(change));
    }

    if (!model_.animations.empty()) {
        CheckAlive(root);
        auto& player = root.Get()->AddComponent<AnimationPlayer>();
        player.clips = model_.animations;
        player.targets = built.TakeAll(model_.nodes.size());
    } else {
        scene_.Routines().Start(ReleaseNextFrame(std::move(built)));
    }
    co_return root;
}

size_t SceneBuilder::BuildNode(int nodeIndex, SceneObject& object) {
    const ModelNode& node = model_.nodes[static_cast<size_t>(nodeIndex)];
    object.transform.SetLocalPosition(node.position);
    object.transform.SetLocalRotation(node.rotation);
    object.transform.SetLocalScale(node.scale);
    if (node.mesh < 0) return 0;
    const ModelMesh& mesh = model_.meshes[static_cast<size_t>(node.mesh)];
    if (mesh.primitives.size() == 1) {
        AddPrimitive(mesh.primitives.front(), node.hasSkin, object);
        return 0;
    }
    for (size_t i = 0; i < mesh.primitives.size(); ++i) {
        const std::string name = (mesh.name.empty() ? "Primitive" : mesh.name) + " " + std::to_string(i);
        AddPrimitive(mesh.primitives[i], node.hasSkin, scene_.CreateObject(name, &object));
    }
    return mesh.primitives.size();
}

void SceneBuilder::AddPrimitive(const ModelPrimitive& primitive, bool nodeHasSkin, SceneObject& object) {
    object.AddComponent<MeshHolder>().mesh = primitive.mesh;
    MeshRenderer* renderer = nullptr;
    if (primitive.skinned && nodeHasSkin) {
        auto& skinned = object.AddComponent<SkinnedMeshRenderer>();
        skinned.sharedMesh = primitive.mesh;
        renderer = &skinned;
    } else {
        renderer = &object.AddComponent<MeshRenderer>();
    }
    renderer->sharedMaterials = {materials_.Get(primitive.material)};
    if (settings_.collider == ColliderKind::Box || settings_.collider == ColliderKind::Mesh ||
        settings_.collider == ColliderKind::ConvexMesh) {
        auto& collider = object.AddComponent<BoxCollider>();
        const Bounds& bounds = primitive.mesh->GetBounds();
        collider.center = bounds.center;
        collider.size = bounds.Size();
    }
}

}  // namespace siteview
