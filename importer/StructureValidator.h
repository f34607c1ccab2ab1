// StructureValidator: the structural check of a parsed glTF model, run before
// anything is converted or built.
//
// The parser reads references, offsets and counts as the file gives them:
// references to things that do not exist, accessors that reach past their
// data and node graphs with cycles get through it; this check refuses them
// all, so that the conversion that follows can index and read without further
// doubt. A structural fault throws one ImportError that says where it is.
// Faults that only make the model wrong (a bad min/max, an unknown property, a
// primitive mode out of range) are not structural and are left to the
// conversion, which skips what it cannot use.
//
// What it guarantees afterwards: every index between objects is -1 or in
// range; every buffer view lies inside its buffer's byteLength and every accessor (its
// sparse parts included) inside its buffer view, with sizes that do not
// overflow and elements that do not overlap (so no accessor holds more
// elements than its bytes allow); accessors without data hold no more than
// maxBytes of elements; sparse indices address elements of their accessor;
// every node has at most one parent, no node is its own ancestor, and no
// hierarchy is deeper than maxNodeDepth. Accessors of a type glTF does not
// define are left unchecked and must not be read.
//
// Sparse indices that lie in a meshopt-compressed view are known only once the
// view is decoded: ValidateSparseIndices, run after decoding, checks those
// (and again every other sparse accessor's indices) with the same error line.
#pragma once

#include <cstdint>

namespace siteview {

struct GltfAsset;

struct StructureLimits {
    int maxNodeDepth = 256;
    uint64_t maxBytes = uint64_t{512} * 1024 * 1024;
};

void ValidateStructure(const GltfAsset& model, const StructureLimits& limits);
void ValidateSparseIndices(const GltfAsset& model);

}  // namespace siteview
