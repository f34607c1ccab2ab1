// AccessorReader: the accessor reads that keep their elements as glTF gives
// them, over the element walk.
#include "importer/AccessorReader.h"

#include <algorithm>
#include <optional>

#include "importer/AccessorLayout.h"
#include "importer/GltfAsset.h"

namespace siteview {

using accessor_walk::ElementSource;
using accessor_walk::LoadIndices;
using accessor_walk::ReadAccessor;
using accessor_walk::SourceOf;

// Reads accessor elements as flat floats, colours or indices. The float and colour reads prefill
// their result and let ReadAccessor call back with each stored element and then each sparse
// substitute, so a later write wins and an element never visited keeps the prefill. Accessor
// numbers index the model unchecked and must be valid.
size_t AccessorReader::Count(int accessor) const {
    return static_cast<size_t>(model_.accessors[static_cast<size_t>(accessor)].count);
}

size_t AccessorReader::ComponentCount(int accessor) const {
    const GltfAccessor& a = model_.accessors[static_cast<size_t>(accessor)];
    const std::optional<AccessorLayout> layout = AccessorLayout::Of(a.type, a.componentType);
    return layout ? layout->ComponentCount() : 0;
}

std::vector<float> AccessorReader::ReadFloats(int accessor) const {
    const size_t components = ComponentCount(accessor);
    std::vector<float> values(Count(accessor) * components, 0.0f);
    // Elements lie back to back: element 5 of a three-component accessor starts at value 15.
    ReadAccessor(model_, accessor, [&](size_t element, const float* v) {
        if (element < Count(accessor))
            std::copy_n(v, components, values.begin() + static_cast<std::ptrdiff_t>(element * components));
    });
    return values;
}

std::vector<Color> AccessorReader::ReadColors(int accessor) const {
    const bool alpha = ComponentCount(accessor) >= 4;
    // Opaque black is what remains for elements the walk never delivers, as when the accessor has
    // no buffer data.
    std::vector<Color> values(Count(accessor), Color(0, 0, 0, 1));
    ReadAccessor(model_, accessor, [&](size_t element, const float* v) {
        if (element < values.size()) values[element] = {v[0], v[1], v[2], alpha ? v[3] : 1.0f};
    });
    return values;
}

// Indices bypass the float walk because a float holds whole numbers exactly only up to 2^24.
std::vector<uint32_t> AccessorReader::ReadIndices(int accessor) const {
    const GltfAccessor& a = model_.accessors[static_cast<size_t>(accessor)];
    const bool unsignedType = a.componentType == GltfCode::UNSIGNED_BYTE ||
                              a.componentType == GltfCode::UNSIGNED_SHORT || a.componentType == GltfCode::UNSIGNED_INT;
    if (a.type != GltfCode::TYPE_SCALAR || !unsignedType || a.sparse) return {};
    // The check above leaves only scalar types with a known component size, so the layout always
    // exists here.
    const AccessorLayout layout = *AccessorLayout::Of(a.type, a.componentType);
    const ElementSource source = SourceOf(model_, a.bufferView, a.byteOffset, layout.ElementBytes(), false);
    const auto count = static_cast<size_t>(a.count);
    if (!source.data) return std::vector<uint32_t>(count, 0);
    return LoadIndices(source, a.componentType, count);
}

}  // namespace siteview
