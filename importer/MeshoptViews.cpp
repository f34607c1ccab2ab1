// MeshoptViews: the decoder's preconditions checked before each call, since
// it asserts rather than fails on them.
#include "importer/MeshoptViews.h"

#include <meshoptimizer.h>

#include <string>

#include "importer/GltfAsset.h"
#include "importer/ImportError.h"
#include "importer/MemoryBudget.h"

namespace siteview {
namespace {

// DecodeView spells out 256 in its refusal message, so the two numbers have to change together.
constexpr uint64_t MAX_VERTEX_STRIDE = 256;

// Marked noreturn because the callers carry on after a check as though it held; a Refuse that came
// back would let bad sizes reach the decoder.
[[noreturn]] void Refuse(const std::string& owner, const std::string& why) {
    throw ImportError(owner + " (EXT_meshopt_compression) " + why);
}

// The result is a view into the source buffer's bytes and not a copy, so it has to be used up
// before anything disturbs that buffer.
std::span<const uint8_t> CompressedBytes(const GltfAsset& model, const GltfMeshoptCompression& meshopt,
                                         const std::string& owner) {
    if (meshopt.buffer < 0 || static_cast<size_t>(meshopt.buffer) >= model.buffers.size())
        Refuse(owner, "refers to buffer " + std::to_string(meshopt.buffer) + ", which does not exist");
    const GltfBuffer& buffer = model.buffers[static_cast<size_t>(meshopt.buffer)];
    if (!buffer.hasData) Refuse(owner, "reads buffer " + std::to_string(meshopt.buffer) + ", which holds no data");
    // Subtracting from the size, rather than adding offset and length, keeps huge values from
    // wrapping round. With 100 bytes of data, offset 90 and length 20, the test is 20 > 10 and the
    // view is refused; the first half makes sure the subtraction cannot go below zero.
    if (meshopt.byteOffset > buffer.data.size() || meshopt.byteLength > buffer.data.size() - meshopt.byteOffset)
        Refuse(owner, "reaches past the end of buffer " + std::to_string(meshopt.buffer));
    return buffer.data.subspan(meshopt.byteOffset, meshopt.byteLength);
}

// Undoes the filter in place; the stride was checked against the mode.
void Unfilter(const GltfMeshoptCompression& meshopt, uint8_t* data, const std::string& owner) {
    const size_t count = meshopt.count;
    const size_t stride = meshopt.byteStride;
    // Comes before the mode check, so index data, which may not have a filter, passes as long as
    // it says NONE.
    if (meshopt.filter == "NONE") return;
    if (meshopt.mode != "ATTRIBUTES") Refuse(owner, "has a filter outside the ATTRIBUTES mode");
    if (meshopt.filter == "OCTAHEDRAL") {
        if (stride != 4 && stride != 8) Refuse(owner, "has an OCTAHEDRAL filter with a byteStride other than 4 or 8");
        meshopt_decodeFilterOct(data, count, stride);
    } else if (meshopt.filter == "QUATERNION") {
        if (stride != 8) Refuse(owner, "has a QUATERNION filter with a byteStride other than 8");
        meshopt_decodeFilterQuat(data, count, stride);
    } else if (meshopt.filter == "EXPONENTIAL") {
        // Needs no stride check of its own: only ATTRIBUTES gets this far, and DecodeView has
        // already held that mode to a multiple of 4.
        meshopt_decodeFilterExp(data, count, stride);
    } else {
        Refuse(owner, "has the unknown filter " + meshopt.filter);
    }
}

// Every check comes before the charge, and the view is repointed only after decoding and
// unfiltering succeed, so a throw leaves both the view and the buffer list as they were.
void DecodeView(GltfAsset& model, size_t index, MemoryBudget& budget) {
    // This reference outlives the push_back below, which grows model.buffers and not
    // model.bufferViews.
    GltfBufferView& view = model.bufferViews[index];
    const GltfMeshoptCompression meshopt = *view.meshopt;
    const std::string owner = "buffer view " + std::to_string(index);
    const std::span<const uint8_t> source = CompressedBytes(model, meshopt, owner);

    const uint64_t stride = meshopt.byteStride;
    if (meshopt.mode == "ATTRIBUTES") {
        // Strides of 12 and 256 pass; 0, 6 and 260 are refused.
        if (stride == 0 || stride % 4 != 0 || stride > MAX_VERTEX_STRIDE)
            Refuse(owner, "has a byteStride of " + std::to_string(stride) + ", not a multiple of 4 up to 256");
    } else if (meshopt.mode == "TRIANGLES" || meshopt.mode == "INDICES") {
        if (stride != 2 && stride != 4) Refuse(owner, "has a byteStride of " + std::to_string(stride) + ", not 2 or 4");
        if (meshopt.mode == "TRIANGLES" && meshopt.count % 3 != 0)
            Refuse(owner, "has a count of " + std::to_string(meshopt.count) + " indices, not whole triangles");
    } else {
        Refuse(owner, "has the unknown mode " + meshopt.mode);
    }
    uint64_t decodedBytes = 0;
    // The view's own byteLength is the decoded size, while meshopt.byteLength is the compressed
    // one. A count of 100 with stride 12 must meet a view of exactly 1200 bytes, and a product too
    // large for 64 bits is refused too.
    if (__builtin_mul_overflow(meshopt.count, stride, &decodedBytes) || decodedBytes != view.byteLength) {
        Refuse(owner, "decodes to " + std::to_string(meshopt.count) + " elements of " + std::to_string(stride) +
                          " bytes, not to the view's byteLength of " + std::to_string(view.byteLength));
    }

    // Charged before the allocation, so a view over the limit throws without taking the memory.
    budget.Charge(decodedBytes);
    GltfBuffer decoded;
    decoded.storage = LoadedBytes::Uninitialised(decodedBytes);
    uint8_t* out = decoded.storage.data();
    int result = 0;
    if (meshopt.mode == "ATTRIBUTES") {
        result = meshopt_decodeVertexBuffer(out, meshopt.count, stride, source.data(), source.size());
    } else if (meshopt.mode == "TRIANGLES") {
        result = meshopt_decodeIndexBuffer(out, meshopt.count, stride, source.data(), source.size());
    } else {
        result = meshopt_decodeIndexSequence(out, meshopt.count, stride, source.data(), source.size());
    }
    if (result != 0) Refuse(owner, "holds data that does not decode");
    Unfilter(meshopt, out, owner);

    decoded.byteLength = decodedBytes;
    decoded.data = decoded.storage.Span();
    decoded.hasData = true;
    // The span set above points into storage, so this relies on a moved LoadedBytes keeping its
    // bytes at the same address.
    model.buffers.push_back(std::move(decoded));
    view.buffer = static_cast<int>(model.buffers.size()) - 1;
    view.byteOffset = 0;
    // With the compression entry gone the view counts as a plain one, and a second
    // DecodeMeshoptViews call would pass over it.
    view.meshopt.reset();
}

}  // namespace

void DecodeMeshoptViews(GltfAsset& model, MemoryBudget& budget) {
    for (size_t i = 0; i < model.bufferViews.size(); ++i) {
        if (model.bufferViews[i].meshopt) DecodeView(model, i, budget);
    }
}

}  // namespace siteview
