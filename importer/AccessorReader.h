// AccessorReader: the elements of glTF accessors as floats, vectors, colours
// or indices.
//
// Reads accessors of a model that ValidateStructure has passed, so every read
// lies inside its buffer; it applies byte strides, matrix column padding,
// normalisation of integer components, zero-filled accessors without a buffer
// view (or over a buffer without data) and sparse substitutions. Components are read little-endian, as glTF
// stores them. The vector reads take the first components of each element and
// need accessors with at least that many.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace siteview {

struct GltfAsset;

class AccessorReader {
public:
    explicit AccessorReader(const GltfAsset& model) : model_(model) {}

    size_t Count(int accessor) const;
    // Components per element: 1 (scalar), 2 to 4 (vectors), 4, 9 or 16 (matrices).
    size_t ComponentCount(int accessor) const;
    // Count() * ComponentCount() values, element after element. Normalised
    // integers map to [0, 1] or [-1, 1]; others convert as they are.
    std::vector<float> ReadFloats(int accessor) const;
    // Count() elements, each made by make(components) from the element's
    // components as ReadFloats gives them, in the one pass that reads them;
    // `absent` where the accessor has no data. make needs no more components
    // than the accessor's elements have.
    template <typename Element, typename Make>
    std::vector<Element> ReadAs(int accessor, const Element& absent, Make make) const;
    // Three or four components; a missing alpha is 1.
    std::vector<Color> ReadColors(int accessor) const;
    // The values of a scalar accessor of unsigned integers without sparse
    // parts, as they are; empty for an accessor of another kind.
    std::vector<uint32_t> ReadIndices(int accessor) const;

private:
    const GltfAsset& model_;
};

}  // namespace siteview

#include "importer/AccessorReaderWalk.h"

namespace siteview {

template <typename Element, typename Make>
std::vector<Element> AccessorReader::ReadAs(int accessor, const Element& absent, Make make) const {
    std::vector<Element> values(Count(accessor), absent);
    Element* out = values.data();
    const size_t count = values.size();
    accessor_walk::ReadAccessor(model_, accessor, [out, count, &make](size_t element, const float* v) {
        if (element < count) out[element] = make(v);
    });
    return values;
}

}  // namespace siteview
