// AccessorReaderWalk: the element walk behind AccessorReader, one loop per
// component type and element size, and the sparse substitutions after it.
//
// Kept in a header so that a reader's caller can have each element turned
// into its final form in the same pass that reads it (AccessorReader::ReadAs).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

#include "importer/AccessorLayout.h"
#include "importer/GltfAsset.h"

namespace siteview::accessor_walk {

constexpr size_t MAX_COMPONENTS = 16;

template <typename T>
T Load(const uint8_t* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

template <typename T>
float AsFloat(T value, bool normalized) {
    if constexpr (std::is_same_v<T, float>) {
        return value;
    } else if constexpr (std::is_same_v<T, int8_t>) {
        return normalized ? std::max(value / 127.0f, -1.0f) : value;
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return normalized ? std::max(value / 32767.0f, -1.0f) : value;
    } else {
        const auto converted = static_cast<float>(value);
        return normalized ? converted / static_cast<float>(std::numeric_limits<T>::max()) : converted;
    }
}

// Where elements start and how far apart they lie; null data for an accessor
// without a buffer view, whose elements are all zero.
struct ElementSource {
    const uint8_t* data = nullptr;
    size_t stride = 0;
};

inline ElementSource SourceOf(const GltfAsset& model, int bufferView, uint64_t byteOffset, size_t tightStride,
                              bool forceTight) {
    if (bufferView < 0) return {};
    const GltfBufferView& view = model.bufferViews[static_cast<size_t>(bufferView)];
    const GltfBuffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    if (!buffer.hasData) return {};
    const size_t stride = forceTight || view.byteStride == 0 ? tightStride : static_cast<size_t>(view.byteStride);
    return {buffer.data.data() + view.byteOffset + byteOffset, stride};
}

// Elements of N consecutive components (vectors and scalars), the count known
// to the compiler so that each element is a few plain loads. Components past
// N read as zero, as in the general walk.
template <typename T, size_t N, typename Store>
void WalkVectors(const ElementSource& source, bool normalized, size_t count, const uint32_t* targets, Store& store) {
    std::array<float, MAX_COMPONENTS> values{};
    for (size_t element = 0; element < count; ++element) {
        const uint8_t* bytes = source.data + element * source.stride;
        for (size_t c = 0; c < N; ++c) values[c] = AsFloat(Load<T>(bytes + c * sizeof(T)), normalized);
        store(targets ? targets[element] : element, values.data());
    }
}

// Calls store(target, components) for count elements, target being the
// element's index or, with targets, targets[element].
template <typename T, typename Store>
void WalkTyped(const ElementSource& source, const AccessorLayout& layout, bool normalized, size_t count,
               const uint32_t* targets, Store& store) {
    if (layout.columns == 1) {
        switch (layout.rows) {
            case 1: return WalkVectors<T, 1>(source, normalized, count, targets, store);
            case 2: return WalkVectors<T, 2>(source, normalized, count, targets, store);
            case 3: return WalkVectors<T, 3>(source, normalized, count, targets, store);
            default: return WalkVectors<T, 4>(source, normalized, count, targets, store);
        }
    }
    const size_t components = layout.ComponentCount();
    std::array<size_t, MAX_COMPONENTS> offsets{};
    for (size_t c = 0; c < components; ++c) offsets[c] = layout.ComponentOffset(c);
    std::array<float, MAX_COMPONENTS> values{};
    for (size_t element = 0; element < count; ++element) {
        const uint8_t* bytes = source.data + element * source.stride;
        for (size_t c = 0; c < components; ++c) values[c] = AsFloat(Load<T>(bytes + offsets[c]), normalized);
        store(targets ? targets[element] : element, values.data());
    }
}

template <typename Store>
void Walk(const ElementSource& source, const AccessorLayout& layout, int componentType, bool normalized, size_t count,
          const uint32_t* targets, Store& store) {
    switch (componentType) {
        case GltfCode::BYTE: WalkTyped<int8_t>(source, layout, normalized, count, targets, store); break;
        case GltfCode::UNSIGNED_BYTE: WalkTyped<uint8_t>(source, layout, normalized, count, targets, store); break;
        case GltfCode::SHORT: WalkTyped<int16_t>(source, layout, normalized, count, targets, store); break;
        case GltfCode::UNSIGNED_SHORT: WalkTyped<uint16_t>(source, layout, normalized, count, targets, store); break;
        case GltfCode::UNSIGNED_INT: WalkTyped<uint32_t>(source, layout, normalized, count, targets, store); break;
        default: WalkTyped<float>(source, layout, normalized, count, targets, store); break;
    }
}

// Indices widened to 32 bits; tightly packed, aligned ones copied straight
// into the new vector (no zero fill first) in a loop the compiler vectorises.
template <typename T>
std::vector<uint32_t> LoadIndices(const ElementSource& source, size_t count) {
    if (source.stride == sizeof(T) && reinterpret_cast<uintptr_t>(source.data) % alignof(T) == 0) {
        const auto* first = reinterpret_cast<const T*>(source.data);
        return std::vector<uint32_t>(first, first + count);
    }
    std::vector<uint32_t> indices(count);
    for (size_t i = 0; i < count; ++i) indices[i] = Load<T>(source.data + i * source.stride);
    return indices;
}

inline std::vector<uint32_t> LoadIndices(const ElementSource& source, int componentType, size_t count) {
    switch (componentType) {
        case GltfCode::UNSIGNED_BYTE: return LoadIndices<uint8_t>(source, count);
        case GltfCode::UNSIGNED_SHORT: return LoadIndices<uint16_t>(source, count);
        default: return LoadIndices<uint32_t>(source, count);
    }
}

// Every element of the accessor through store(index, components): the
// buffer view's, then the sparse substitutes (whose indices the structure
// check has bounded). Nothing for an accessor of a type glTF does not define.
template <typename Store>
void ReadAccessor(const GltfAsset& model, int index, Store store) {
    const GltfAccessor& accessor = model.accessors[static_cast<size_t>(index)];
    const std::optional<AccessorLayout> layout = AccessorLayout::Of(accessor.type, accessor.componentType);
    if (!layout) return;
    const ElementSource source =
        SourceOf(model, accessor.bufferView, accessor.byteOffset, layout->ElementBytes(), false);
    const auto count = static_cast<size_t>(accessor.count);
    if (source.data) Walk(source, *layout, accessor.componentType, accessor.normalized, count, nullptr, store);
    if (!accessor.sparse) return;
    const GltfSparse& sparse = *accessor.sparse;
    const AccessorLayout indexLayout = *AccessorLayout::Of(GltfCode::TYPE_SCALAR, sparse.indicesComponentType);
    // Sparse indices and values are tightly packed whatever their views' strides say.
    const ElementSource indices =
        SourceOf(model, sparse.indicesView, sparse.indicesOffset, indexLayout.ElementBytes(), true);
    const ElementSource values = SourceOf(model, sparse.valuesView, sparse.valuesOffset, layout->ElementBytes(), true);
    if (!indices.data || !values.data) return;
    const auto substitutes = static_cast<size_t>(sparse.count);
    const std::vector<uint32_t> targets = LoadIndices(indices, sparse.indicesComponentType, substitutes);
    Walk(values, *layout, accessor.componentType, accessor.normalized, substitutes, targets.data(), store);
}

}  // namespace siteview::accessor_walk
