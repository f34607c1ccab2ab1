// GltfImporter: reading the model once, on a worker or inline, and the two
// operations built on it.
#include "importer/GltfImporter.h"

#include <atomic>

#include "engine/graphics/Shader.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "importer/BackgroundJob.h"
#include "importer/ImportError.h"
#include "importer/MaterialCache.h"
#include "importer/ModelReader.h"
#include "importer/SceneBuilder.h"

namespace siteview {

struct GltfImporter::State {
    std::string fileName;
    std::shared_ptr<const Loader> loader;
    Ref<ImportScheduler> scheduler;
    std::shared_ptr<const ModelData> model;
    MaterialCache materials;
    std::shared_ptr<std::atomic<bool>> readCancel;
    Ref<SceneObject> lastScene;
    bool reading = false;
    bool disposed = false;

    std::string Prefix() const { return "Import of " + fileName + " failed: "; }
};

namespace {

using State = GltfImporter::State;

// Rethrows the failure being handled with the model's name in front; the
// kind (network or not) is kept.
[[noreturn]] void RethrowNamed(const State& state) {
    try {
        throw;
    } catch (const NetworkError& failure) {
        throw NetworkError(state.Prefix() + failure.what());
    } catch (const ImportError& failure) {
        throw ImportError(state.Prefix() + failure.what());
    }
}

void ThrowIfDisposed(const State& state) {
    if (state.disposed) throw ImportError(state.Prefix() + "the importer was disposed");
}

// Clears the reading mark however the read ends.
class ReadingMark {
public:
    explicit ReadingMark(std::shared_ptr<State> state) : state_(std::move(state)) { state_->reading = true; }
    ~ReadingMark() { state_->reading = false; }
    ReadingMark(const ReadingMark&) = delete;
    ReadingMark& operator=(const ReadingMark&) = delete;

private:
    std::shared_ptr<State> state_;
};

RoutineOf<std::shared_ptr<const ModelData>> LoadModel(std::shared_ptr<State> state, ImportSettings settings) {
    while (state->reading) co_await NextFrame{};
    ThrowIfDisposed(*state);
    if (state->model) co_return state->model;

    const ReadingMark mark(state);
    ModelRequest request;
    request.loader = state->loader;
    request.fileName = state->fileName;
    request.read.timeoutSeconds = settings.timeoutSeconds;
    request.read.deadlineSeconds = settings.transferDeadlineSeconds;
    request.read.minimumBytesPerSecond = settings.minimumBytesPerSecond;
    request.read.minimumRateGraceSeconds = settings.minimumRateGraceSeconds;
    request.read.maxBytes = settings.sizeCapBytes;
    request.parallel = settings.multithreaded;
    request.memoryBudgetBytes = settings.memoryBudgetBytes;
    request.maxTextureSize = settings.maxTextureSize;
    std::shared_ptr<ModelData> model;
    try {
        if (settings.multithreaded) {
            auto work = [request](const std::shared_ptr<const std::atomic<bool>>& cancel) {
                ModelRequest cancellable = request;
                cancellable.read.cancel = cancel;
                return ReadModel(cancellable);
            };
            BackgroundJob<std::shared_ptr<ModelData>> job(work);
            state->readCancel = job.CancelFlag();
            model = co_await WorkerResult(job.TakeFuture());
        } else {
            state->readCancel = std::make_shared<std::atomic<bool>>(false);
            request.read.cancel = state->readCancel;
            model = ReadModel(request);
        }
    } catch (const ImportError&) {
        RethrowNamed(*state);
    }
    state->readCancel.reset();
    ThrowIfDisposed(*state);
    for (const std::string& warning : model->warnings) Log::Warning(state->fileName + ": " + warning);
    state->model = model;
    co_return model;
}

// The custom shader the settings name, or null; an unknown name is logged.
const Shader* CustomShader(const State& state, const ImportSettings& settings) {
    if (!settings.customShaderName) return nullptr;
    const Shader* shader = Shader::Find(*settings.customShaderName);
    if (!shader) {
        Log::Warning(state.fileName + ": there is no shader named " + *settings.customShaderName +
                     "; the materials keep their own");
    }
    return shader;
}

void PrepareMaterials(State& state, const std::shared_ptr<const ModelData>& model, const ImportSettings& settings) {
    const Shader* shader = CustomShader(state, settings);
    if (!state.materials.IsFor(model.get(), shader)) state.materials.Reset(model, shader);
}

void NoteColliderFallback(const State& state, ColliderKind kind) {
    if (kind == ColliderKind::Mesh) Log::Info(state.fileName + ": mesh colliders are built as box colliders");
    if (kind == ColliderKind::ConvexMesh)
        Log::Info(state.fileName + ": convex mesh colliders are built as box colliders");
}

Scene& SceneOf(const State& state, const ImportSettings& settings) {
    if (SceneObject* parent = settings.sceneParent.Get()) return parent->GetScene();
    if (ImportScheduler* scheduler = state.scheduler.Get()) return scheduler->GetScene();
    throw ImportError(state.Prefix() + "its scheduling component is gone");
}

Routine ImportSceneRoutine(std::shared_ptr<State> state, ImportSettings settings, int sceneIndex, bool show) {
    const std::shared_ptr<const ModelData> model = co_await LoadModel(state, settings);
    PrepareMaterials(*state, model, settings);
    NoteColliderFallback(*state, settings.collider);
    SceneBuilder builder(*model, state->materials, settings, state->scheduler, SceneOf(*state, settings));
    try {
        co_await builder.Build(sceneIndex, show, state->lastScene);
    } catch (const ImportError&) {
        RethrowNamed(*state);
    }
}

RoutineOf<std::shared_ptr<Material>> ImportMaterialRoutine(std::shared_ptr<State> state, ImportSettings settings,
                                                           int index) {
    const std::shared_ptr<const ModelData> model = co_await LoadModel(state, settings);
    if (index < 0 || static_cast<size_t>(index) >= model->materials.size()) {
        throw ImportError(state->Prefix() + "material " + std::to_string(index) + " does not exist");
    }
    PrepareMaterials(*state, model, settings);
    co_return state->materials.Get(index);
}

}  // namespace

GltfImporter::GltfImporter(std::string fileName, std::shared_ptr<const Loader> loader, ImportScheduler& scheduler)
    : state_(std::make_shared<State>()) {
    state_->fileName = std::move(fileName);
    state_->loader = std::move(loader);
    state_->scheduler = MakeRef(scheduler);
}

GltfImporter::~GltfImporter() = default;

RoutineOf<void> GltfImporter::ImportScene(int sceneIndex, bool showSceneObjects) {
    return ImportSceneRoutine(state_, settings, sceneIndex, showSceneObjects);
}

RoutineOf<std::shared_ptr<Material>> GltfImporter::ImportMaterial(int materialIndex) {
    return ImportMaterialRoutine(state_, settings, materialIndex);
}

SceneObject* GltfImporter::LastImportedScene() const { return state_->lastScene.Get(); }

void GltfImporter::Dispose() {
    state_->disposed = true;
    if (state_->readCancel) state_->readCancel->store(true);
    state_->model.reset();
    state_->materials.Clear();
}

}  // namespace siteview
