// DracoPrimitives: primitives compressed with KHR_draco_mesh_compression,
// decoded into accessors of their own.
//
// Runs after the structure check and the meshopt views. Each compressed
// primitive's mesh decodes from its buffer view; every attribute the
// extension names (and the triangle indices) is written, in the component
// type and element type of the primitive's own accessor, into a new buffer
// charged to the budget, behind a new tightly packed view and accessor, and
// the primitive then points at those. Attributes the extension does not name
// stay as they are. A view that does not exist or holds no data, a mesh that
// does not decode or is not made of triangles, or a named attribute the mesh
// lacks throws one ImportError naming the primitive.
#pragma once

namespace siteview {

struct GltfAsset;
class MemoryBudget;

void DecodeDracoPrimitives(GltfAsset& model, MemoryBudget& budget);

}  // namespace siteview
