// GLTFComponent: the attempt (source, importer settings, import, shader,
// animations, clean-up and finish notification) and the retries around it.
#include "models/GLTFComponent.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "importer/AnimationPlayer.h"
#include "importer/FileLoader.h"
#include "importer/GltfImporter.h"
#include "importer/ImportError.h"
#include "importer/Uri.h"
#include "importer/WebLoader.h"
#include "models/ModelHierarchy.h"

namespace siteview {
namespace {

// Everything up to and including the last '/', or nothing.
std::string DirectoryPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The slash is kept: "a/b/c.glb" gives "a/b/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What follows the last '/', or the whole path.
std::string FileNamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& path) {
    if (folder.empty()) return path;
    return folder.back() == '/' ? folder + path : folder + "/" + path;
}

}  // namespace

int32_t GLTFComponent::RetryWaitMilliseconds(float retryTimeout) {
    const double milliseconds = std::trunc(static_cast<double>(retryTimeout) * 1000.0);
    // Written as a negated comparison so that NaN gives 0 too, along with zero and negative
    // values.
    if (!(milliseconds > 0)) return 0;
    // Checked before the cast, because converting a double that does not fit an int32_t is
    // undefined behaviour.
    if (milliseconds >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(milliseconds);
}

void GLTFComponent::OnFirstFrame() { StartRoutine(LoadWithRetries()); }

// Repeats Load after a NetworkError; other exceptions leave the routine at once. With RetryCount 2
// and numRetries at 0, the first two failures are followed by a wait and the third is rethrown, so
// three attempts are made.
Routine GLTFComponent::LoadWithRetries() {
    while (loadOnStart) {
        // The failure is carried out of the handler because co_await is not allowed inside a catch
        // block.
        std::exception_ptr networkFailure;
        try {
            RoutineOf<void> attempt = Load();
            co_await std::move(attempt);
            co_return;
        } catch (const NetworkError&) {
            networkFailure = std::current_exception();
        }
        // The finish notification may have removed the model.
        if (Object().IsDestroyed()) co_return;
        const int32_t retriesBefore = numRetries;
        if (numRetries < std::numeric_limits<int32_t>::max()) ++numRetries;
        // Compares the count from before the increment, so numRetries also goes up on the failure
        // that ends the routine.
        if (retriesBefore >= RetryCount) std::rethrow_exception(networkFailure);
        Log::Warning("Load failed, retrying");
        // loadOnStart is read again after the wait, so clearing it in the meantime stops further
        // attempts.
        co_await WaitSeconds{RetryWaitMilliseconds(RetryTimeout) / 1000.0};
    }
}

// Needs importScheduler_ and GLTFUri to be set, which Load sees to. The loader is handed back
// through the parameter as soon as it exists, so the caller can clean up even if this method
// throws afterwards.
std::unique_ptr<GltfImporter> GLTFComponent::MakeImporter(std::shared_ptr<const Loader>& loader) {
    ImportScheduler& scheduler = *importScheduler_.Get();
    if (UseStream) {
        const std::string& given = *GLTFUri;
        // Has to be read before GLTFUri is assigned below, since "given" refers to that same
        // string.
        const bool wasAbsolute = !given.empty() && given.front() == '/';
        const size_t firstKept = given.find_first_not_of('/');
        GLTFUri = firstKept == std::string::npos ? std::string() : given.substr(firstKept);
        const std::string& relative = *GLTFUri;
        // Without the streaming-assets folder, a path that was absolute is
        // opened from the filesystem root, not from the working directory.
        const std::string fullPath =
            AppendStreamingAssets ? JoinPath(streamingAssetsFolder, relative) : (wasAbsolute ? "/" + relative : relative);
        // With the folder "/data" and the source "/m/a.gltf", the full path is "/data/m/a.gltf":
        // the loader is rooted at "/data/m/" and the importer is given "a.gltf".
        loader = std::make_shared<FileLoader>(DirectoryPart(fullPath));
        return std::make_unique<GltfImporter>(FileNamePart(relative), loader, scheduler);
    }
    const std::string& url = *GLTFUri;
    // Made before the URL is checked, so a malformed URL still leads to the finish notification in
    // Load.
    loader = std::make_shared<WebLoader>(DirectoryPart(url));
    const std::optional<Uri> parsed = Uri::ParseAbsolute(url);
    if (!parsed) throw ImportError(url + ": malformed URL");
    return std::make_unique<GltfImporter>(parsed->LastSegment(), loader, scheduler);
}

// Makes one attempt. A failure is held back until the importer is released and the finish handler
// has run, and is then rethrown for LoadWithRetries to judge.
RoutineOf<void> GLTFComponent::Load() {
    importScheduler_ = MakeRef(ImportScheduler::FindOrAdd(Object()));
    // Thrown outside the try block and before a loader exists, so in this case the finish handler
    // is not called.
    if (!GLTFUri) throw ImportError("model " + id + " has no source to load");

    std::shared_ptr<const Loader> loader;
    std::unique_ptr<GltfImporter> importer;
    std::exception_ptr failure;
    try {
        importer = MakeImporter(loader);
        ImportSettings& settings = importer->settings;
        // The settings are filled in before either import is started. Imported objects are to hang
        // under this component's object.
        settings.sceneParent = Object().SelfRef();
        settings.collider = Collider;
        settings.maximumLod = MaximumLod;
        settings.timeoutSeconds = Timeout;
        settings.transferDeadlineSeconds = TransferDeadline;
        settings.multithreaded = Multithreaded;
        if (shaderOverride) settings.customShaderName = shaderOverride->Name();

        if (MaterialsOnly) {
            RoutineOf<std::shared_ptr<Material>> loadMaterial = importer->ImportMaterial(0);
            const std::shared_ptr<Material> material = co_await std::move(loadMaterial);
            SceneObject& cube = CreateCube(GetScene(), "Cube");
            cube.SetParent(&Object(), true);
            if (auto* renderer = cube.GetComponent<MeshRenderer>()) renderer->sharedMaterials = {material};
        } else {
            RoutineOf<void> importScene = importer->ImportScene(-1, true);
            co_await std::move(importScene);
        }
        // Comes after the import because it walks the renderers that the import has created. An
        // exception here or in PlayAnimations counts as a failed attempt too.
        if (shaderOverride) ApplyShaderOverride();
        if (PlayAnimationOnLoad) PlayAnimations(*importer);
    } catch (...) {
        failure = std::current_exception();
    }

    // The loader, not the importer, decides whether the handler is told, because a malformed URL
    // leaves a loader without an importer. The handler runs after success and failure alike, once
    // both are released.
    if (loader) {
        if (importer) importer->Dispose();
        importer.reset();
        loader.reset();
        // A copy, so that a handler that replaces itself is not destroyed
        // while it runs. Its own failure takes the place of the attempt's.
        if (const OnLoadFinish finished = _onLoadFinishHandler) finished(*this);
    }
    // The handler may have destroyed the model, so from here on just the local exception is used.
    if (failure) std::rethrow_exception(failure);
}

void GLTFComponent::ApplyShaderOverride() {
    const Shader& shader = *shaderOverride;
    ModelHierarchy::ForEachActive<MeshRenderer>(Object(), [&shader](MeshRenderer& renderer) {
        // Changes the first material in place, and renderers that share it change with it. Further
        // materials of a renderer keep their shader, and an empty list or a null entry is skipped.
        if (!renderer.sharedMaterials.empty() && renderer.sharedMaterials.front()) {
            renderer.sharedMaterials.front()->SetShader(shader);
        }
    });
}

// Materials-only mode imports no scene, so there is no root to start
// animations on, and nothing is started.
void GLTFComponent::PlayAnimations(const GltfImporter& importer) {
    SceneObject* root = MaterialsOnly ? nullptr : importer.LastImportedScene();
    if (!root) return;
    // Looks at the root's own components and not at its children, and starts each animation player
    // it finds there.
    for (const auto& component : root->Components()) {
        if (auto* player = dynamic_cast<AnimationPlayer*>(component.get())) player->Play();
    }
}

}  // namespace siteview
