// GLTFComponent: the component on the scene object of one building model,
// which imports a glTF 2.0 model into that object on its first frame.
//
// The model registry (GltfManager) makes one per model as a clone of its
// template, fills in the id, the source and the load settings, and hands it
// the finish notification. On the first frame the component imports the
// model from a local file (UseStream) or a URL, under its own scene object,
// retrying after network failures up to RetryCount times, RetryTimeout
// seconds apart on the engine clock. Every attempt that got as far as making
// its loader ends with _onLoadFinishHandler, success or failure; a failure
// then goes on out of the first-frame routine and is logged there.
//
// The component draws nothing: the imported hierarchy (meshes, materials,
// colliders, animations) becomes a child of its object, which the registry
// moves, shows, recolours and destroys. An attempt runs as a routine owned by
// the component's object: when the object is destroyed the attempt, or the
// wait for a retry, is dropped without touching it and without a finish
// notification. The importer and its loader belong to one attempt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/async/Routine.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "importer/ImportScheduler.h"
#include "importer/ImportSettings.h"
#include "importer/Loader.h"

namespace siteview {

class GltfImporter;

class GLTFComponent : public Cloneable<GLTFComponent> {
public:
    // The finish notification's type. (A name beginning with an underscore
    // and a capital letter is reserved in C++, so the type drops the
    // underscore that the field keeps.)
    using OnLoadFinish = std::function<void(GLTFComponent&)>;

    // A file path when UseStream, else a URL; none: there is nothing to load.
    std::optional<std::string> GLTFUri;
    // The importer may parse on worker threads.
    bool Multithreaded = true;
    // true: GLTFUri is a local file; false: it is fetched from the web.
    bool UseStream = false;
    // File sources only: resolve the path inside streamingAssetsFolder.
    bool AppendStreamingAssets = true;
    // After the import, start the imported scene's animations.
    bool PlayAnimationOnLoad = true;
    std::string id;
    bool loadOnStart = true;
    // Load material 0 onto a cube instead of importing the scene.
    bool MaterialsOnly = false;
    int32_t RetryCount = 10;
    float RetryTimeout = 2.0f;
    // Retries made so far; never reset.
    int32_t numRetries = 0;
    int32_t MaximumLod = 300;
    int32_t Timeout = 8;
    // Seconds a whole web download may take before the attempt fails as a
    // network failure; 0 or less: no limit.
    int32_t TransferDeadline = 120;
    ColliderKind Collider = ColliderKind::None;
    OnLoadFinish _onLoadFinishHandler;
    // When set, every material of the model is switched to it after the import.
    const Shader* shaderOverride = nullptr;
    // The application's packaged streaming-assets folder; the scene sets it.
    std::string streamingAssetsFolder;

    // One import attempt, ending when the attempt has ended; it fails with the
    // failure that stopped it (a NetworkError when a web request failed), or
    // with the finish notification's own failure, which takes its place.
    RoutineOf<void> Load();

    // The wait before a retry: RetryTimeout in whole milliseconds, truncated
    // toward zero; not a number or negative waits 0, a huge value is capped.
    static int32_t RetryWaitMilliseconds(float retryTimeout);

protected:
    void OnFirstFrame() override;

private:
    // The first-frame step: attempts, and the waits between them.
    Routine LoadWithRetries();
    // Makes the loader and the importer for this attempt's source; the loader
    // is stored before anything that may fail after it.
    std::unique_ptr<GltfImporter> MakeImporter(std::shared_ptr<const Loader>& loader);
    void ApplyShaderOverride();
    void PlayAnimations(const GltfImporter& importer);

    Ref<ImportScheduler> importScheduler_;
};

}  // namespace siteview
