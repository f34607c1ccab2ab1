// MeshHolder: the component that gives its object a mesh, shared with every
// other holder (and clone) that points at the same Mesh. It draws nothing
// itself; a MeshRenderer on the same object draws it.
#pragma once

#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/scene/Cloneable.h"

namespace siteview {

class MeshHolder : public Cloneable<MeshHolder> {
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace siteview
