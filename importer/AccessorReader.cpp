// AccessorReader: component decoding and the element walk.
#include "importer/AccessorReader.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>

#include "importer/AccessorLayout.h"

namespace siteview {
namespace {

template <typename T>
T Load(const unsigned char* bytes) {
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

float ComponentAsFloat(const unsigned char* bytes, int componentType, bool normalized) {
    switch (componentType) {
        case GltfCode::BYTE: {
            const float value = Load<int8_t>(bytes);
            return normalized ? std::max(value / 127.0f, -1.0f) : value;
        }
        case GltfCode::UNSIGNED_BYTE: {
            const float value = Load<uint8_t>(bytes);
            return normalized ? value / 255.0f : value;
        }
        case GltfCode::SHORT: {
            const float value = Load<int16_t>(bytes);
            return normalized ? std::max(value / 32767.0f, -1.0f) : value;
        }
        case GltfCode::UNSIGNED_SHORT: {
            const float value = Load<uint16_t>(bytes);
            return normalized ? value / 65535.0f : value;
        }
        case GltfCode::UNSIGNED_INT: {
            const auto value = static_cast<float>(Load<uint32_t>(bytes));
            return normalized ? value / 4294967295.0f : value;
        }
        default: return Load<float>(bytes);
    }
}

uint32_t ComponentAsIndex(const unsigned char* bytes, int componentType) {
    switch (componentType) {
        case GltfCode::UNSIGNED_BYTE: return Load<uint8_t>(bytes);
        case GltfCode::UNSIGNED_SHORT: return Load<uint16_t>(bytes);
        default: return Load<uint32_t>(bytes);
    }
}

// Where element data starts and how far apart elements are; null data for an
// accessor without a buffer view.
struct ElementSource {
    const unsigned char* data = nullptr;
    size_t stride = 0;
};

ElementSource SourceOf(const tinygltf::Model& model, int bufferView, size_t byteOffset, const AccessorLayout& layout) {
    if (bufferView < 0) return {};
    const tinygltf::BufferView& view = model.bufferViews[static_cast<size_t>(bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    return {buffer.data.data() + view.byteOffset + byteOffset, view.byteStride != 0 ? view.byteStride : layout.ElementBytes()};
}

template <typename Value, typename Decode>
void ReadElements(const ElementSource& source, const AccessorLayout& layout, size_t count, Value* out, Decode decode) {
    const size_t components = layout.ComponentCount();
    for (size_t element = 0; element < count; ++element) {
        const unsigned char* bytes = source.data + element * source.stride;
        for (size_t c = 0; c < components; ++c) out[element * components + c] = decode(bytes + layout.ComponentOffset(c));
    }
}

}  // namespace

size_t AccessorReader::Count(int accessor) const { return model_.accessors[static_cast<size_t>(accessor)].count; }

size_t AccessorReader::ComponentCount(int accessor) const {
    const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(accessor)];
    const std::optional<AccessorLayout> layout = AccessorLayout::Of(a.type, a.componentType);
    return layout ? layout->ComponentCount() : 0;
}

bool AccessorReader::IsFloat(int accessor) const {
    return model_.accessors[static_cast<size_t>(accessor)].componentType == GltfCode::FLOAT;
}

std::vector<float> AccessorReader::ReadFloats(int accessor) const {
    const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(accessor)];
    const AccessorLayout layout = *AccessorLayout::Of(a.type, a.componentType);
    const size_t components = layout.ComponentCount();
    std::vector<float> values(a.count * components, 0.0f);
    const auto decode = [&](const unsigned char* bytes) { return ComponentAsFloat(bytes, a.componentType, a.normalized); };
    const ElementSource source = SourceOf(model_, a.bufferView, a.byteOffset, layout);
    if (source.data) ReadElements(source, layout, a.count, values.data(), decode);

    if (a.sparse.isSparse) {
        const auto sparseCount = static_cast<size_t>(a.sparse.count);
        const std::optional<AccessorLayout> indexLayout = AccessorLayout::Of(GltfCode::TYPE_SCALAR, a.sparse.indices.componentType);
        std::vector<uint32_t> indices(sparseCount);
        const ElementSource indexSource =
            SourceOf(model_, a.sparse.indices.bufferView, static_cast<size_t>(a.sparse.indices.byteOffset), *indexLayout);
        // Sparse indices and values are tightly packed whatever their views' strides say.
        ReadElements(ElementSource{indexSource.data, indexLayout->ElementBytes()}, *indexLayout, sparseCount, indices.data(),
                     [&](const unsigned char* bytes) { return ComponentAsIndex(bytes, a.sparse.indices.componentType); });
        std::vector<float> replacements(sparseCount * components);
        const ElementSource valueSource =
            SourceOf(model_, a.sparse.values.bufferView, static_cast<size_t>(a.sparse.values.byteOffset), layout);
        ReadElements(ElementSource{valueSource.data, layout.ElementBytes()}, layout, sparseCount, replacements.data(), decode);
        for (size_t k = 0; k < sparseCount; ++k) {
            if (indices[k] >= a.count) continue;
            std::copy_n(replacements.begin() + static_cast<std::ptrdiff_t>(k * components), components,
                        values.begin() + static_cast<std::ptrdiff_t>(indices[k] * components));
        }
    }
    return values;
}

std::vector<uint32_t> AccessorReader::ReadIndices(int accessor) const {
    const tinygltf::Accessor& a = model_.accessors[static_cast<size_t>(accessor)];
    const bool unsignedType = a.componentType == GltfCode::UNSIGNED_BYTE || a.componentType == GltfCode::UNSIGNED_SHORT ||
                              a.componentType == GltfCode::UNSIGNED_INT;
    if (a.type != GltfCode::TYPE_SCALAR || !unsignedType || a.sparse.isSparse) return {};
    const AccessorLayout layout = *AccessorLayout::Of(a.type, a.componentType);
    std::vector<uint32_t> indices(a.count, 0);
    const ElementSource source = SourceOf(model_, a.bufferView, a.byteOffset, layout);
    if (source.data) {
        ReadElements(source, layout, a.count, indices.data(),
                     [&](const unsigned char* bytes) { return ComponentAsIndex(bytes, a.componentType); });
    }
    return indices;
}

}  // namespace siteview
