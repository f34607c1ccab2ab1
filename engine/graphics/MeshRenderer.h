// MeshRenderer: draws its object's mesh (the MeshHolder's) once per material.
// The scene turns each enabled renderer into MeshDraw entries of the frame's
// draw list; the renderer itself holds no GPU state.
//
// Materials are shared by default: a clone of a template renderer points at
// the template's materials. GetMaterial / GetMaterials give the renderer its
// own copies on first access, so changing them touches only this renderer.
#pragma once

#include <memory>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/Mat4.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/TransformEpochCache.h"

namespace siteview {

class MeshHolder;

class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    MeshRenderer() = default;
    // A copy shares the other's materials and owns none of them yet.
    MeshRenderer(const MeshRenderer& other);

    bool enabled = true;
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The renderer's own instance of its first material, copied from the
    // shared one on first access (sharedMaterials[0] then is that instance);
    // null when there is no material.
    std::shared_ptr<Material> GetMaterial();
    // Instances of all materials, each copied on its first access.
    std::vector<std::shared_ptr<Material>> GetMaterials();

    // The mesh this renderer draws: the MeshHolder's on its object (null
    // when there is none). Only for a renderer that is on an object.
    virtual std::shared_ptr<const Mesh> DrawnMesh() const;
    // The same mesh's address, for telling whether it is the one drawn last
    // frame without taking a reference.
    virtual const Mesh* DrawnMeshAddress() const;
    // The object's local-to-world matrix, read from its transform only when
    // a transform of the scene changed since the last call.
    const Mat4& ModelMatrix() const;

private:
    std::shared_ptr<Material> InstanceAt(size_t index);

    // The materials this renderer copied for itself, by slot. A slot whose
    // instance is no longer the one in sharedMaterials was replaced from
    // outside, and is copied again on its next access.
    std::vector<std::weak_ptr<const Material>> ownInstances_;
    // The object's first MeshHolder once found: components leave an object
    // only with the object, and later ones come after it, so it stays the
    // first for the renderer's life. A copy looks again on its own object.
    mutable const MeshHolder* holder_ = nullptr;
    mutable TransformEpochCache<Mat4> model_;
};

}  // namespace siteview
