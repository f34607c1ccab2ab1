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
#pragma once

#include <string>

#include "engine/async/Routine.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "importer/ImportScheduler.h"
#include "importer/ImportSettings.h"
#include "importer/MaterialCache.h"
#include "importer/ModelData.h"

namespace siteview {

class Scene;

class SceneBuilder {
public:
    static constexpr size_t MAX_OBJECTS = size_t{1} << 20;

    SceneBuilder(const ModelData& model, MaterialCache& materials, const ImportSettings& settings,
                 Ref<ImportScheduler> scheduler, Scene& scene);

    // Builds scene sceneIndex (-1: the default scene; a model without scenes
    // builds its root nodes) and returns its root. The root is stored in
    // lastScene as soon as it exists.
    RoutineOf<Ref<SceneObject>> Build(int sceneIndex, bool show, Ref<SceneObject>& lastScene);

private:
    std::vector<int> RootNodes(int sceneIndex, std::string& sceneName) const;
    // Throws when building from these roots would make more than MAX_OBJECTS objects.
    void CheckObjectCount(const std::vector<int>& roots) const;
    void BuildNode(int nodeIndex, SceneObject& object);
    void AddPrimitive(const ModelPrimitive& primitive, bool nodeHasSkin, SceneObject& object);
    bool BudgetSpent() const;
    void Charge(double seconds) const;
    // Throws when the parent or the root went away while the builder waited.
    void CheckAlive(const Ref<SceneObject>& root) const;

    const ModelData& model_;
    MaterialCache& materials_;
    const ImportSettings& settings_;
    Ref<ImportScheduler> scheduler_;
    Scene& scene_;
    bool hadParent_;
};

}  // namespace siteview
