// GltfImporter: reading the model once, on a worker or inline, and the two
// operations built on it.
#include "importer/GltfImporter.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <future>
#include <optional>

#include "engine/graphics/Shader.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "importer/BackgroundJob.h"
#include "importer/ImportError.h"
#include "importer/MaterialCache.h"
#include "importer/ModelReader.h"
#include "importer/ModelStream.h"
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

ModelRequest MakeRequest(const State& state, const ImportSettings& settings) {
    ModelRequest request;
    request.loader = state.loader;
    request.fileName = state.fileName;
    request.read.timeoutSeconds = settings.timeoutSeconds;
    request.read.deadlineSeconds = settings.transferDeadlineSeconds;
    request.read.minimumBytesPerSecond = settings.minimumBytesPerSecond;
    request.read.minimumRateGraceSeconds = settings.minimumRateGraceSeconds;
    request.read.maxBytes = settings.sizeCapBytes;
    request.parallel = settings.multithreaded;
    request.memoryBudgetBytes = settings.memoryBudgetBytes;
    request.maxTextureSize = settings.maxTextureSize;
    return request;
}

// The read of request as a background job, which polls the cancel flag it is given.
BackgroundJob<std::shared_ptr<ModelData>>::Work ReadOnWorker(ModelRequest request) {
    return [request = std::move(request)](const std::shared_ptr<const std::atomic<bool>>& cancel) {
        ModelRequest cancellable = request;
        cancellable.read.cancel = cancel;
        return ReadModel(cancellable);
    };
}

// Logs what the read left out and keeps the model.
void KeepModel(State& state, const std::shared_ptr<ModelData>& model) {
    for (const std::string& warning : model->warnings) Log::Warning(state.fileName + ": " + warning);
    state.model = model;
}

RoutineOf<std::shared_ptr<const ModelData>> LoadModel(std::shared_ptr<State> state, ImportSettings settings) {
    while (state->reading) co_await NextFrame{};
    ThrowIfDisposed(*state);
    if (state->model) co_return state->model;

    const ReadingMark mark(state);
    ModelRequest request = MakeRequest(*state, settings);
    std::shared_ptr<ModelData> model;
    try {
        if (settings.multithreaded) {
            BackgroundJob<std::shared_ptr<ModelData>> job(ReadOnWorker(request));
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
    KeepModel(*state, model);
    co_return model;
}

// The custom shader the settings name, or null.
const Shader* CustomShader(const ImportSettings& settings) {
    return settings.customShaderName ? Shader::Find(*settings.customShaderName) : nullptr;
}

void NoteMissingShader(const State& state, const ImportSettings& settings) {
    if (settings.customShaderName && !CustomShader(settings)) {
        Log::Warning(state.fileName + ": there is no shader named " + *settings.customShaderName +
                     "; the materials keep their own");
    }
}

void ResetMaterials(State& state, const std::shared_ptr<const ModelData>& model, const ImportSettings& settings) {
    const Shader* shader = CustomShader(settings);
    if (!state.materials.IsFor(model.get(), shader)) state.materials.Reset(model, shader);
}

void PrepareMaterials(State& state, const std::shared_ptr<const ModelData>& model, const ImportSettings& settings) {
    NoteMissingShader(state, settings);
    ResetMaterials(state, model, settings);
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

template <typename T>
bool IsReady(const std::future<T>& future) {
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Reads the model on a worker and builds the scene while its meshes are
// still converting (see ModelStream); what is logged, and in which order,
// is what a read followed by a build logs. A read that ends before it
// publishes the model is built as a whole.
Routine StreamedImport(std::shared_ptr<State> state, ImportSettings settings, int sceneIndex, bool show) {
    std::optional<ReadingMark> mark(std::in_place, state);
    ModelRequest request = MakeRequest(*state, settings);
    auto stream = std::make_shared<ModelStream>();
    request.stream = stream;
    BackgroundJob<std::shared_ptr<ModelData>> job(ReadOnWorker(std::move(request)));
    state->readCancel = job.CancelFlag();
    std::future<std::shared_ptr<ModelData>> result = job.TakeFuture();
    while (!stream->Published() && !IsReady(result)) {
        std::future<void> change = stream->NextChange();
        if (!stream->Published() && !IsReady(result)) co_await WorkerResult(std::move(change));
    }

    // Ends the read: its failure is thrown as it would be from LoadModel, less the model's name.
    bool read = false;
    auto finish = [&] {
        read = true;
        mark.reset();
        state->readCancel.reset();
        const std::shared_ptr<ModelData> model = result.get();
        if (state->disposed) throw ImportError("the importer was disposed");
        KeepModel(*state, model);
        NoteMissingShader(*state, settings);
        NoteColliderFallback(*state, settings.collider);
        return model;
    };
    std::shared_ptr<const ModelData> model = stream->Published();
    if (!model) {
        try {
            model = finish();
        } catch (const ImportError&) {
            RethrowNamed(*state);
        }
    }
    ResetMaterials(*state, model, settings);
    Scene& scene = SceneOf(*state, settings);
    std::exception_ptr failure;
    try {
        const StreamedRead streamed{*stream, [&] {
                                        if (!IsReady(result)) return false;
                                        finish();
                                        return true;
                                    }};
        SceneBuilder builder(*model, state->materials, settings, state->scheduler, scene, read ? nullptr : &streamed);
        co_await builder.Build(sceneIndex, show, state->lastScene);
    } catch (const ImportError&) {
        failure = std::current_exception();
    }
    if (!failure) co_return;
    // A build that stopped while the read went on (a scene that does not
    // exist, a parent destroyed) lets the read end and keeps the model, as a
    // read before the build would have; a failure of the read comes first.
    if (!read) {
        while (!IsReady(result)) {
            std::future<void> change = stream->NextChange();
            if (!IsReady(result)) co_await WorkerResult(std::move(change));
        }
        try {
            finish();
        } catch (const ImportError&) {
            failure = std::current_exception();
        }
    }
    // The materials were made ready for a model that is not kept.
    if (!state->model) state->materials.Clear();
    try {
        std::rethrow_exception(failure);
    } catch (const ImportError&) {
        RethrowNamed(*state);
    }
}

// A first read on a worker, for a scene there is somewhere to build.
bool MayStream(const State& state, const ImportSettings& settings) {
    return settings.multithreaded && !state.reading && !state.model && !state.disposed &&
           (settings.sceneParent.Get() || state.scheduler.Get());
}

Routine ImportSceneRoutine(std::shared_ptr<State> state, ImportSettings settings, int sceneIndex, bool show) {
    if (MayStream(*state, settings)) {
        co_await StreamedImport(state, std::move(settings), sceneIndex, show);
        co_return;
    }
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
