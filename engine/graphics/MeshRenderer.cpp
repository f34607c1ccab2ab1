// MeshRenderer: material instancing on first access and the drawn mesh.
#include "engine/graphics/MeshRenderer.h"

#include "engine/graphics/MeshHolder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace siteview {

// Gives a renderer private copies of its materials on demand and finds the mesh and matrix to
// draw. The copy constructor takes over only the enabled flag and the shared materials; the
// instance records, the cached holder and the cached matrix start empty, so the copy makes its own
// instances and looks up its own object. InstanceAt does the copying for both material getters.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Cloneable<MeshRenderer>(other), enabled(other.enabled), sharedMaterials(other.sharedMaterials) {}

std::shared_ptr<Material> MeshRenderer::InstanceAt(size_t index) {
    if (index >= sharedMaterials.size()) return nullptr;
    const std::shared_ptr<Material>& current = sharedMaterials[index];
    if (!current) return nullptr;
    // The slot already holds this renderer's own copy. The record is weak, so it does not keep a
    // replaced material alive.
    if (index < ownInstances_.size() && ownInstances_[index].lock() == current) return current;
    auto instance = std::make_shared<Material>(*current);
    if (ownInstances_.size() <= index) ownInstances_.resize(index + 1);
    ownInstances_[index] = instance;
    sharedMaterials[index] = instance;
    return instance;
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() { return InstanceAt(0); }

std::vector<std::shared_ptr<Material>> MeshRenderer::GetMaterials() {
    // Each call may swap its slot for an instance; null slots stay null, so indices still match.
    for (size_t i = 0; i < sharedMaterials.size(); ++i) InstanceAt(i);
    return sharedMaterials;
}

std::shared_ptr<const Mesh> MeshRenderer::DrawnMesh() const {
    if (!holder_) holder_ = Object().GetComponent<MeshHolder>();
    return holder_ ? holder_->mesh : nullptr;
}

const Mesh* MeshRenderer::DrawnMeshAddress() const {
    if (!holder_) holder_ = Object().GetComponent<MeshHolder>();
    return holder_ ? holder_->mesh.get() : nullptr;
}

const Mat4& MeshRenderer::ModelMatrix() const {
    return model_.Get(GetScene().TransformEpoch(), [this] { return GetTransform().LocalToWorldMatrix(); });
}

}  // namespace siteview
