// AccessorReader: the element walk, one loop per component type, and the
// sparse substitutions after it.
#include "importer/AccessorReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "importer/AccessorLayout.h"
#include "importer/GltfAsset.h"

namespace siteview {
namespace {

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

ElementSource SourceOf(const GltfAsset& model, int bufferView, uint64_t byteOffset, size_t tightStride,
                       bool forceTight) {
    if (bufferView < 0) return {};
    const GltfBufferView& view = model.bufferViews[static_cast<size_t>(bufferView)];
    const GltfBuffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    if (!buffer.hasData) return {};
    const size_t stride = forceTight || view.byteStride == 0 ? tightStride : static_cast<size_t>(view.byteStride);
    return {buffer.data.data() + view.byteOffset + byteOffset, stride};
}

// Calls store(target, components) for count elements, target being the
// element's index or, with targets, targets[element].
template <typename T, typename Store>
void WalkTyped(const ElementSource& source, const AccessorLayout& layout, bool normalized, size_t count,
               const uint32_t* targets, Store& store) {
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

template <typename T>
std::vector<uint32_t> LoadIndices(const ElementSource& source, size_t count) {
    std::vector<uint32_t> indices(count);
    for (size_t i = 0; i < count; ++i) indices[i] = Load<T>(source.data + i * source.stride);
    return indices;
}

std::vector<uint32_t> LoadIndices(const ElementSource& source, int componentType, size_t count) {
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

}  // namespace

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
    ReadAccessor(model_, accessor, [&](size_t element, const float* v) {
        if (element < Count(accessor))
            std::copy_n(v, components, values.begin() + static_cast<std::ptrdiff_t>(element * components));
    });
    return values;
}

std::vector<Vec2> AccessorReader::ReadVec2(int accessor) const {
    std::vector<Vec2> values(Count(accessor));
    ReadAccessor(model_, accessor, [&](size_t element, const float* v) {
        if (element < values.size()) values[element] = {v[0], v[1]};
    });
    return values;
}

std::vector<Vec3> AccessorReader::ReadVec3(int accessor) const {
    std::vector<Vec3> values(Count(accessor));
    ReadAccessor(model_, accessor, [&](size_t element, const float* v) {
        if (element < values.size()) values[element] = {v[0], v[1], v[2]};
    });
    return values;
}

std::vector<Vec4> AccessorReader::ReadVec4(int accessor) const {
    std::vector<Vec4> values(Count(accessor));
    ReadAccessor(model_, accessor, [&](size_t element, const float* v) {
        if (element < values.size()) values[element] = {v[0], v[1], v[2], v[3]};
    });
    return values;
}

std::vector<Color> AccessorReader::ReadColors(int accessor) const {
    const bool alpha = ComponentCount(accessor) >= 4;
    std::vector<Color> values(Count(accessor), Color(0, 0, 0, 1));
    ReadAccessor(model_, accessor, [&](size_t element, const float* v) {
        if (element < values.size()) values[element] = {v[0], v[1], v[2], alpha ? v[3] : 1.0f};
    });
    return values;
}

std::vector<uint32_t> AccessorReader::ReadIndices(int accessor) const {
    const GltfAccessor& a = model_.accessors[static_cast<size_t>(accessor)];
    const bool unsignedType = a.componentType == GltfCode::UNSIGNED_BYTE ||
                              a.componentType == GltfCode::UNSIGNED_SHORT || a.componentType == GltfCode::UNSIGNED_INT;
    if (a.type != GltfCode::TYPE_SCALAR || !unsignedType || a.sparse) return {};
    const AccessorLayout layout = *AccessorLayout::Of(a.type, a.componentType);
    const ElementSource source = SourceOf(model_, a.bufferView, a.byteOffset, layout.ElementBytes(), false);
    const auto count = static_cast<size_t>(a.count);
    if (!source.data) return std::vector<uint32_t>(count, 0);
    return LoadIndices(source, a.componentType, count);
}

}  // namespace siteview
