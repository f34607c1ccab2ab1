// DracoPrimitives: the decoded mesh read point by point into the layout each
// accessor declares.
#include "importer/DracoPrimitives.h"

#include <draco/compression/decode.h>

#include <cstring>
#include <string>
#include <utility>

#include "importer/AccessorLayout.h"
#include "importer/GltfAsset.h"
#include "importer/ImportError.h"
#include "importer/MemoryBudget.h"

namespace siteview {
namespace {

// Replaces the compressed data of each Draco primitive with ordinary accessors.
// DecodeDracoPrimitives walks the meshes and hands each such primitive to DecodePrimitive, which
// decodes the mesh, converts its attributes and indices into new buffers and redirects the
// primitive to them. The model's buffers, views and accessors only grow, so existing indexes stay
// right, but an append may invalidate references into those vectors. Errors found here are thrown
// through Refuse, and primitives converted before one stay converted.
[[noreturn]] void Refuse(const std::string& owner, const std::string& why) {
    throw ImportError(owner + " (KHR_draco_mesh_compression) " + why);
}

std::unique_ptr<draco::Mesh> DecodeMesh(const GltfAsset& model, int viewIndex, const std::string& owner) {
    if (viewIndex < 0 || static_cast<size_t>(viewIndex) >= model.bufferViews.size())
        Refuse(owner, "refers to buffer view " + std::to_string(viewIndex) + ", which does not exist");
    // The view's buffer index and byte range are used as they are, which relies on the structure
    // check having run first.
    const GltfBufferView& view = model.bufferViews[static_cast<size_t>(viewIndex)];
    const GltfBuffer& buffer = model.buffers[static_cast<size_t>(view.buffer)];
    if (!buffer.hasData) Refuse(owner, "reads buffer " + std::to_string(view.buffer) + ", which holds no data");
    const std::span<const uint8_t> bytes = buffer.data.subspan(view.byteOffset, view.byteLength);
    draco::DecoderBuffer input;
    input.Init(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    draco::Decoder decoder;
    auto decoded = decoder.DecodeMeshFromBuffer(&input);
    if (!decoded.ok() || !decoded.value()) Refuse(owner, "holds a mesh that does not decode");
    return std::move(decoded).value();
}

// Goes through the points in order and asks the attribute for the value each one maps to, since
// several points may share one stored value. The output therefore has one element per point, which
// is what the triangle indices count. False means that a value did not convert to T, and the
// output is then partly written.
template <typename T>
bool WriteValues(const draco::PointAttribute& attribute, uint32_t points, const AccessorLayout& layout, uint8_t* out) {
    const size_t components = layout.ComponentCount();
    // Sixteen is the component count of a MAT4, the largest glTF element.
    T values[16];
    for (uint32_t point = 0; point < points; ++point) {
        const draco::AttributeValueIndex value = attribute.mapped_index(draco::PointIndex(point));
        if (!attribute.ConvertValue<T>(value, static_cast<int8_t>(components), values)) return false;
        for (size_t c = 0; c < components; ++c) {
            // With 12-byte elements and a component offset of 4, point 2 writes at 2 * 12 + 4 =
            // 28.
            std::memcpy(out + point * layout.ElementBytes() + layout.ComponentOffset(c), &values[c], sizeof(T));
        }
    }
    return true;
}

bool WriteAttribute(const draco::PointAttribute& attribute, uint32_t points, int componentType,
                    const AccessorLayout& layout, uint8_t* out) {
    switch (componentType) {
        case GltfCode::BYTE:
            return WriteValues<int8_t>(attribute, points, layout, out);
        case GltfCode::UNSIGNED_BYTE:
            return WriteValues<uint8_t>(attribute, points, layout, out);
        case GltfCode::SHORT:
            return WriteValues<int16_t>(attribute, points, layout, out);
        case GltfCode::UNSIGNED_SHORT:
            return WriteValues<uint16_t>(attribute, points, layout, out);
        case GltfCode::UNSIGNED_INT:
            return WriteValues<uint32_t>(attribute, points, layout, out);
        // A code not listed above is written as float, so another component type would need a case
        // of its own.
        default:
            return WriteValues<float>(attribute, points, layout, out);
    }
}

// Appends a buffer of the given bytes behind one view and one accessor
// patterned on `like`; returns the accessor's index.
int AppendAccessor(GltfAsset& model, LoadedBytes bytes, GltfAccessor like, uint64_t count) {
    GltfBuffer buffer;
    buffer.byteLength = bytes.size();
    buffer.storage = std::move(bytes);
    // The span is taken once the bytes have moved into storage, and it must still hold after the
    // buffer itself moves into the model, so moving LoadedBytes has to leave its bytes in place.
    buffer.data = buffer.storage.Span();
    buffer.hasData = true;
    model.buffers.push_back(std::move(buffer));
    GltfBufferView view;
    view.buffer = static_cast<int>(model.buffers.size()) - 1;
    // Read back from the model because the local buffer has been moved from.
    view.byteLength = model.buffers.back().byteLength;
    model.bufferViews.push_back(std::move(view));
    like.bufferView = static_cast<int>(model.bufferViews.size()) - 1;
    like.byteOffset = 0;
    like.count = count;
    // The new buffer holds every element, so the sparse replacements of the pattern must not be
    // laid over it.
    like.sparse.reset();
    model.accessors.push_back(like);
    return static_cast<int>(model.accessors.size()) - 1;
}

// The accessor index the primitive's attribute of this semantic names.
int& AttributeAccessor(GltfPrimitive& primitive, const std::string& semantic, const std::string& owner) {
    // Gives a reference so that the caller can redirect the attribute in place.
    for (auto& [name, accessor] : primitive.attributes) {
        if (name == semantic) return accessor;
    }
    Refuse(owner, "names " + semantic + ", which the primitive does not have");
}

void DecodePrimitive(GltfAsset& model, GltfPrimitive& primitive, const std::string& owner, MemoryBudget& budget) {
    // Mode 4 is TRIANGLES in glTF; the index loop below writes three corners per face.
    if (primitive.mode != 4) Refuse(owner, "is not made of triangles");
    const std::unique_ptr<draco::Mesh> mesh = DecodeMesh(model, primitive.draco->bufferView, owner);
    const uint32_t points = mesh->num_points();

    for (const auto& [semantic, id] : primitive.draco->attributes) {
        int& target = AttributeAccessor(primitive, semantic, owner);
        const GltfAccessor& accessor = model.accessors[static_cast<size_t>(target)];
        const std::optional<AccessorLayout> layout = AccessorLayout::Of(accessor.type, accessor.componentType);
        if (!layout) Refuse(owner, "decodes " + semantic + " into an accessor of a type glTF does not define");
        const draco::PointAttribute* attribute =
            id < 0 ? nullptr : mesh->GetAttributeByUniqueId(static_cast<uint32_t>(id));
        if (!attribute) Refuse(owner, "has no attribute " + std::to_string(id) + " for " + semantic);
        // Widened before multiplying, as the product of two 32-bit numbers could wrap and give a
        // buffer too small for the points.
        const uint64_t bytes = uint64_t{points} * layout->ElementBytes();
        budget.Charge(bytes);
        LoadedBytes values = LoadedBytes::Uninitialised(bytes);
        std::memset(values.data(), 0, bytes);  // matrix column padding
        if (!WriteAttribute(*attribute, points, accessor.componentType, *layout, values.data()))
            Refuse(owner, "has an attribute for " + semantic + " that does not convert to its accessor");
        // `accessor` refers into model.accessors, which this call may reallocate; it is copied
        // into a by-value parameter first and must not be used afterwards. `target` lives in the
        // primitive and stays valid. The old accessor is left alone, so others that share it see
        // no change.
        target = AppendAccessor(model, std::move(values), accessor, points);
    }

    // Two faces give 6 indices and 24 bytes.
    const uint64_t indexCount = uint64_t{mesh->num_faces()} * 3;
    budget.Charge(indexCount * sizeof(uint32_t));
    LoadedBytes indices = LoadedBytes::Uninitialised(indexCount * sizeof(uint32_t));
    uint32_t* out = reinterpret_cast<uint32_t*>(indices.data());
    for (draco::FaceIndex face(0); face < mesh->num_faces(); ++face) {
        for (int corner = 0; corner < 3; ++corner) {
            const uint32_t point = mesh->face(face)[corner].value();
            // The new attributes hold exactly `points` elements, so an index equal to `points`
            // would already read past their end.
            if (point >= points) Refuse(owner, "has a triangle that names a point it does not have");
            *out++ = point;
        }
    }
    // Starts from defaults rather than the primitive's old index accessor, so indices come out as
    // 32-bit whatever type that one declared.
    GltfAccessor like;
    like.componentType = GltfCode::UNSIGNED_INT;
    like.type = GltfCode::TYPE_SCALAR;
    primitive.indices = AppendAccessor(model, std::move(indices), like, indexCount);
    // Left to the end because the attribute loop reads it; once cleared, another run skips this
    // primitive.
    primitive.draco.reset();
}

}  // namespace

void DecodeDracoPrimitives(GltfAsset& model, MemoryBudget& budget) {
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        for (size_t p = 0; p < model.meshes[m].primitives.size(); ++p) {
            // This reference survives the decoding because only buffers, views and accessors are
            // appended to, not meshes or primitives.
            GltfPrimitive& primitive = model.meshes[m].primitives[p];
            if (!primitive.draco) continue;
            DecodePrimitive(model, primitive, "mesh " + std::to_string(m) + " primitive " + std::to_string(p), budget);
        }
    }
}

}  // namespace siteview
