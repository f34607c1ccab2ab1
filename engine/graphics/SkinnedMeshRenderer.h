// SkinnedMeshRenderer: a renderer kind that holds its own mesh reference
// instead of reading a MeshHolder. No skinning is applied yet: the mesh is
// drawn as it is, with the object's transform.
#pragma once

#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"

namespace siteview {

class SkinnedMeshRenderer : public Cloneable<SkinnedMeshRenderer, MeshRenderer> {
public:
    std::shared_ptr<Mesh> sharedMesh;

    std::shared_ptr<const Mesh> DrawnMesh() const override;
    const Mesh* DrawnMeshAddress() const override { return sharedMesh.get(); }
};

}  // namespace siteview
