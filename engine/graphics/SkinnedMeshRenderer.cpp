// SkinnedMeshRenderer: draws its own mesh reference.
#include "engine/graphics/SkinnedMeshRenderer.h"

namespace siteview {

std::shared_ptr<const Mesh> SkinnedMeshRenderer::DrawnMesh() const { return sharedMesh; }

}  // namespace siteview
