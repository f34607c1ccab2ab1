// MeshConversion: glTF mesh primitives as engine meshes.
//
// Each triangle primitive (triangles, strips and fans) becomes one Mesh in the
// engine's handedness: positions and normals mirrored, windings reversed,
// texture coordinates passed through the base colour texture's transform and
// flipped to the engine's bottom-left origin, colours from COLOR_0, tangents
// mirrored with their handedness sign negated. A primitive without normals
// gets smooth ones. Points, lines and primitives
// without positions are left out and counted. Runs on the importer's worker;
// the meshes it makes are not yet shared with anything.
#pragma once

#include <cstddef>

#include "importer/ModelData.h"

namespace siteview {

class AccessorReader;
struct GltfAsset;

// What a conversion left out, for one warning line per kind.
struct SkippedPrimitives {
    size_t notTriangles = 0;
    size_t withoutPositions = 0;
    size_t badIndices = 0;
};

// Converts mesh meshIndex of a structurally valid model. Throws ImportError
// when an index addresses a vertex the primitive does not have.
ModelMesh ConvertMesh(const GltfAsset& model, const AccessorReader& reader, int meshIndex,
                      SkippedPrimitives& skipped);

}  // namespace siteview
