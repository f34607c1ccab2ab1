// SceneBuilder: turns one scene of an imported model into scene objects on
// the main thread, a node at a time, pacing itself by the ImportScheduler.
//
// The scene's root object is made first, under the settings' scene parent,
// active when the objects are shown; each node then becomes an object with its
// transform; each triangle primitive a mesh holder with a renderer (a skinned
// renderer when the primitive has joints and weights and its node a skin) and,
// when colliders are asked for, a box collider of the mesh bounds. A mesh with
// several primitives puts each on a child object of its node. Animations go
// onto the root as an AnimationPlayer.
//
// Each node is built once, however often the scene lists it, and a scene
// that would make more than MAX_OBJECTS objects is refused before anything is
// built. Finding the roots and that count is the first unit of work, begun
// only when the frame has room; between nodes the builder may wait for the
// next frame. When it resumes to find its root or the scene parent
// destroyed, it stops with an ImportError without touching either. The
// builder lives in the importing routine's frame and refers to the model,
// the material cache and the scheduler it is given.
//
// A model still being read (StreamedRead) is built in the same order, each
// node as soon as what it shows is converted: its mesh, and for a primitive
// with a material of the file the whole read. Whenever the next node is not
// ready the builder waits for the read's next news (as a worker's result),
// and it ends only once the read has. When the read fails, the objects made
// so far are destroyed and its failure stands, with the last imported scene
// as it was before.
#pragma once

#include <functional>
#include <future>
#include <string>

#include "engine/async/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "importer/ImportScheduler.h"
#include "importer/ImportSettings.h"
#include "importer/MaterialCache.h"
#include "importer/ModelData.h"

namespace siteview {

class ModelStream;
class Scene;

// A model being read on another thread: the stream it is published on, and
// a poll that is true once the read has ended well and throws its failure.
struct StreamedRead {
    ModelStream& stream;
    std::function<bool()> poll;
};

class SceneBuilder {
public:
    static constexpr size_t MAX_OBJECTS = size_t{1} << 20;

    // With streamed, model is the published one, complete only once the
    // poll says so.
    SceneBuilder(const ModelData& model, MaterialCache& materials, const ImportSettings& settings,
                 Ref<ImportScheduler> scheduler, Scene& scene, const StreamedRead* streamed = nullptr);

    // Builds scene sceneIndex (-1: the default scene; a model without scenes
    // builds its root nodes) and returns its root. The root is stored in
    // lastScene as soon as it exists.
    RoutineOf<Ref<SceneObject>> Build(int sceneIndex, bool show, Ref<SceneObject>& lastScene);

private:
    RoutineOf<Ref<SceneObject>> BuildAll(int sceneIndex, bool show, Ref<SceneObject>& lastScene);
    std::vector<int> RootNodes(int sceneIndex, std::string& sceneName) const;
    // The objects building from these roots makes, counting primitivesOf(mesh)
    // for each mesh; counting stops once past MAX_OBJECTS.
    size_t CountObjects(const std::vector<int>& roots, const std::function<size_t(int)>& primitivesOf) const;
    // True once the model is wholly read; throws the read's failure.
    bool ReadDone();
    // The read's next news (see ModelStream::NextChange).
    std::future<void> NextChange();
    // Whether the node's mesh and the materials it uses can be read yet.
    bool NodeReady(const ModelNode& node);
    // Returns how many objects it made below the node's own.
    size_t BuildNode(int nodeIndex, SceneObject& object);
    void AddPrimitive(const ModelPrimitive& primitive, bool nodeHasSkin, SceneObject& object);
    // The scheduler's grant; 0 without a scheduler, which waits a frame per group.
    size_t UnitsAllowed() const;
    void Charge(double seconds, size_t units) const;
    // Throws when the parent or the root went away while the builder waited.
    void CheckAlive(const Ref<SceneObject>& root) const;

    const ModelData& model_;
    MaterialCache& materials_;
    const ImportSettings& settings_;
    Ref<ImportScheduler> scheduler_;
    Scene& scene_;
    bool hadParent_;
    const StreamedRead* streamed_;
    bool readDone_;
    bool readFailed_ = false;
};

}  // namespace siteview
