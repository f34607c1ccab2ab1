// GltfImporter: imports a glTF 2.0 model (.gltf with its buffers and images,
// data URIs, or .glb) into scene objects.
//
// An importer is made for one model file, read through a loader (FileLoader,
// WebLoader), and paces its main-thread work with a scheduling component. Its
// operations are async routines to co_await from another routine:
//     GltfImporter importer("house.glb", loader, ImportScheduler::FindOrAdd(object));
//     importer.settings.sceneParent = object.SelfRef();
//     co_await importer.ImportScene();
// The first operation reads the model (on a worker thread when
// settings.multithreaded), checks it, and keeps the result; later operations
// reuse it until Dispose frees it. A scene import that makes the first read
// on a worker builds the scene while the model's meshes are still converting
// (see ModelStream): what it builds and logs is what a read followed by a
// build would, and a read that fails part-way leaves none of its objects.
// Each operation copies the settings when it starts. Failures are thrown as ImportError, or NetworkError when a web
// request failed, with one line naming the model and the fault; the importer
// logs only warnings (what it had to leave out) and information lines.
//
// Lifetime: the importer may be destroyed while an operation still runs; the
// operation keeps what it needs and stops at its next step. Dispose cancels a
// read in progress. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/async/Routine.h"
#include "engine/graphics/Material.h"
#include "engine/scene/SceneObject.h"
#include "importer/ImportScheduler.h"
#include "importer/ImportSettings.h"
#include "importer/Loader.h"

namespace siteview {

class GltfImporter {
public:
    GltfImporter(std::string fileName, std::shared_ptr<const Loader> loader, ImportScheduler& scheduler);
    ~GltfImporter();
    GltfImporter(const GltfImporter&) = delete;
    GltfImporter& operator=(const GltfImporter&) = delete;

    ImportSettings settings;

    // Builds scene sceneIndex (-1: the file's default scene; a file without
    // scenes builds its root nodes) under settings.sceneParent, active when
    // showSceneObjects.
    RoutineOf<void> ImportScene(int sceneIndex = -1, bool showSceneObjects = true);
    // The material of that index, built once and shared.
    RoutineOf<std::shared_ptr<Material>> ImportMaterial(int materialIndex);

    // The root object of the scene last imported, or null.
    SceneObject* LastImportedScene() const;

    // Frees the model and the materials kept, and cancels a read in progress;
    // operations afterwards fail.
    void Dispose();

    // What the operations share with the importer; defined with them.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace siteview
