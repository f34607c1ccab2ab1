// StructureValidator: reference, range and graph checks over the parsed model.
#include "importer/StructureValidator.h"

#include <concepts>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "importer/AccessorLayout.h"
#include "importer/GltfAsset.h"
#include "importer/ImportError.h"

namespace siteview {
namespace {

// Checks a parsed glTF model before anything follows its indices, and throws an ImportError naming
// the offending item at the first problem. ValidateStructure runs the passes in turn: buffer
// views, then accessors with their sparse parts, then the objects that refer to accessors, nodes,
// textures and each other. Nearly all of them rest on CheckReference for indices, while ReachOf
// and CheckReach handle byte ranges. ValidateSparseIndices is a second entry point that reads
// index values again, and it relies on ValidateStructure having passed first.
std::string Name(const char* kind, size_t index) { return std::string(kind) + " " + std::to_string(index); }

// An owner names where a check is made; it is a callable returning that
// name, built only when a check fails, since most never do.
template <typename Owner>
concept OwnerName = requires(const Owner& owner) {
    { owner() } -> std::convertible_to<std::string>;
};

// Throws unless index is -1 (absent, when allowed) or names one of count things.
void CheckReference(int index, size_t count, const OwnerName auto& owner, const char* what, bool optional = true) {
    // When the reference is required, -1 falls through to the range test and is reported like any
    // other bad index. Other negative values are refused either way.
    if (optional && index == -1) return;
    // The sign is tested before the cast, since a negative int would turn into a huge unsigned
    // value. With a count of 3, indices 0 to 2 pass.
    if (index < 0 || static_cast<size_t>(index) >= count) {
        throw ImportError(owner() + " refers to " + what + " " + std::to_string(index) + ", which does not exist");
    }
}

// offset + (count - 1) * stride + elementBytes, or none when it overflows;
// 0 for no elements.
std::optional<uint64_t> ReachOf(uint64_t offset, uint64_t count, uint64_t stride, uint64_t elementBytes) {
    if (count == 0) return offset;
    uint64_t steps = 0;
    uint64_t reach = 0;
    // The last element adds only its own bytes, not a whole stride, so a view may end right after
    // it. Offset 8, 3 elements, stride 16 and 12 bytes each give 8 + 32 + 12 = 52. These values
    // come from the model, so each step is tested for wrapping: a wrapped sum could look small
    // enough to fit.
    if (__builtin_mul_overflow(count - 1, stride, &steps)) return std::nullopt;
    if (__builtin_add_overflow(offset, steps, &reach)) return std::nullopt;
    if (__builtin_add_overflow(reach, elementBytes, &reach)) return std::nullopt;
    return reach;
}

// Takes ReachOf's result as it is, so that an overflow gets its own message. A reach equal to the
// available size passes, because it is the offset just past the last byte.
void CheckReach(std::optional<uint64_t> reach, uint64_t available, const OwnerName auto& owner, const char* kind,
                size_t index) {
    if (!reach) throw ImportError(owner() + " has a size that overflows");
    if (*reach > available) throw ImportError(owner() + " reaches past the end of " + Name(kind, index));
}

// The caller must have limited componentType to the unsigned integer types, because anything that
// is not one or two bytes wide here is read as four. The values are copied with memcpy since the
// offsets come from the model and need not be aligned.
uint32_t ReadIndexValue(const uint8_t* bytes, int componentType) {
    switch (componentType) {
        case GltfCode::UNSIGNED_BYTE: return bytes[0];
        case GltfCode::UNSIGNED_SHORT: {
            uint16_t value;
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
        default: {
            uint32_t value;
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
    }
}

// Whether an accessor is one the conversion reads: one of a type glTF defines.
bool IsReadable(const GltfAccessor& accessor) {
    // Type 0 stands for an undefined type and is skipped only if its component type is a known
    // one. With an unknown component type the accessor still counts as readable, so CheckAccessors
    // goes on to look up its layout instead of passing over it.
    return accessor.type != 0 || !AccessorLayout::Of(GltfCode::TYPE_SCALAR, accessor.componentType);
}

// Has to run before the accessor checks: they measure accessors against the view's length alone,
// and the sparse check indexes the buffers through view.buffer without testing it again.
void CheckBufferViews(const GltfAsset& model) {
    for (size_t i = 0; i < model.bufferViews.size(); ++i) {
        const GltfBufferView& view = model.bufferViews[i];
        const auto owner = [i] { return Name("buffer view", i); };
        CheckReference(view.buffer, model.buffers.size(), owner, "buffer", false);
        const uint64_t size = model.buffers[static_cast<size_t>(view.buffer)].byteLength;
        // Subtracting after the offset test avoids adding two numbers whose sum could wrap. For a
        // buffer of 100 bytes, offset 90 and length 20 fail because 20 is more than the 10 left.
        if (view.byteOffset > size || view.byteLength > size - view.byteOffset) {
            throw ImportError(owner() + " reaches past the end of buffer " + std::to_string(view.buffer));
        }
    }
}

// Every sparse index addresses an element of its accessor, whose layout was checked.
void CheckSparseIndexValues(const GltfAsset& model, const GltfAccessor& accessor, const OwnerName auto& owner) {
    // The sparse part, both view indices and the component type must have been checked already, as
    // none of them is tested before use here.
    const GltfSparse& sparse = *accessor.sparse;
    const GltfBufferView& indexView = model.bufferViews[static_cast<size_t>(sparse.indicesView)];
    const GltfBuffer& indexBuffer = model.buffers[static_cast<size_t>(indexView.buffer)];
    if (!indexBuffer.hasData) return;  // a placeholder buffer: its accessors read as zeros
    const uint32_t indexBytes = AccessorLayout::Of(GltfCode::TYPE_SCALAR, sparse.indicesComponentType)->ElementBytes();
    const uint8_t* data = indexBuffer.data.data() + indexView.byteOffset + sparse.indicesOffset;
    for (uint64_t k = 0; k < sparse.count; ++k) {
        // Indices are packed one after another, so the view's byteStride plays no part. For an
        // accessor of 5 elements, index 4 passes and 5 throws.
        const uint32_t index = ReadIndexValue(data + k * indexBytes, sparse.indicesComponentType);
        if (index >= accessor.count) {
            throw ImportError(owner() + " has a sparse index " + std::to_string(index) + " outside its " +
                              std::to_string(accessor.count) + " elements");
        }
    }
}

// The order matters: the view references are checked before they are used as indices, and the
// ranges before CheckSparseIndexValues reads the bytes.
void CheckSparse(const GltfAsset& model, const GltfAccessor& accessor, const AccessorLayout& layout,
                 const OwnerName auto& owner) {
    const GltfSparse& sparse = *accessor.sparse;
    // An accessor of 4 elements may replace 1 to 4 of them. One with no elements cannot have a
    // sparse part at all, since no count is both at least 1 and at most 0.
    if (sparse.count < 1 || sparse.count > accessor.count) {
        throw ImportError(owner() + " has a sparse count of " + std::to_string(sparse.count) + " for " +
                          std::to_string(accessor.count) + " elements");
    }
    const uint64_t count = sparse.count;
    const auto indicesOwner = [&] { return owner() + " (sparse indices)"; };
    const auto valuesOwner = [&] { return owner() + " (sparse values)"; };
    CheckReference(sparse.indicesView, model.bufferViews.size(), indicesOwner, "buffer view", false);
    CheckReference(sparse.valuesView, model.bufferViews.size(), valuesOwner, "buffer view", false);
    const std::optional<AccessorLayout> indexLayout =
        AccessorLayout::Of(GltfCode::TYPE_SCALAR, sparse.indicesComponentType);
    // What remains must be a type ReadIndexValue can decode. A signed BYTE index, for example,
    // would land in its default branch and be read as four bytes instead of one.
    if (!indexLayout || sparse.indicesComponentType == GltfCode::BYTE ||
        sparse.indicesComponentType == GltfCode::SHORT || sparse.indicesComponentType == GltfCode::FLOAT) {
        throw ImportError(owner() + " has sparse indices that are not unsigned integers");
    }
    const GltfBufferView& indexView = model.bufferViews[static_cast<size_t>(sparse.indicesView)];
    const GltfBufferView& valueView = model.bufferViews[static_cast<size_t>(sparse.valuesView)];
    CheckReach(ReachOf(sparse.indicesOffset, count, indexLayout->ElementBytes(), indexLayout->ElementBytes()),
               indexView.byteLength, indicesOwner, "buffer view", static_cast<size_t>(sparse.indicesView));
    // Values have the layout of the accessor they patch, packed at ElementBytes apart, with
    // SpanBytes measuring the last one.
    CheckReach(ReachOf(sparse.valuesOffset, count, layout.ElementBytes(), layout.SpanBytes()), valueView.byteLength,
               valuesOwner, "buffer view", static_cast<size_t>(sparse.valuesView));

    // A compressed view's bytes are known only once decoded; they are checked then.
    if (!indexView.meshopt) CheckSparseIndexValues(model, accessor, owner);
}

void CheckAccessors(const GltfAsset& model, const StructureLimits& limits) {
    for (size_t i = 0; i < model.accessors.size(); ++i) {
        const GltfAccessor& accessor = model.accessors[i];
        const auto owner = [i] { return Name("accessor", i); };
        // This comes before the skip below, so even an accessor that is not read must name an
        // existing view or none.
        CheckReference(accessor.bufferView, model.bufferViews.size(), owner, "buffer view");
        // An accessor of a type glTF does not define is never read.
        if (!IsReadable(accessor)) continue;
        const std::optional<AccessorLayout> layout = AccessorLayout::Of(accessor.type, accessor.componentType);
        if (!layout) throw ImportError(owner() + " has an unknown type or component type");
        if (accessor.bufferView >= 0) {
            const GltfBufferView& view = model.bufferViews[static_cast<size_t>(accessor.bufferView)];
            // A stride of 0 means the elements are packed without gaps. A stride of 8 for elements
            // of 12 bytes would make neighbours overlap, so it is refused.
            if (view.byteStride != 0 && view.byteStride < layout->ElementBytes()) {
                throw ImportError(owner() + " has elements longer than the byte stride of its buffer view");
            }
            const uint64_t stride = view.byteStride != 0 ? view.byteStride : uint64_t{layout->ElementBytes()};
            // Only the view's length is compared here, as the view was already found to lie within
            // its buffer. For interleaved data with offset 12, stride 32, 3 elements and a span of
            // 12, the reach is 12 + 64 + 12 = 88, so a view of 88 bytes is enough.
            CheckReach(ReachOf(accessor.byteOffset, accessor.count, stride, layout->SpanBytes()), view.byteLength,
                       owner, "buffer view", static_cast<size_t>(accessor.bufferView));
        } else {
            // Without a view no bytes in the file back the count, so a few characters of JSON
            // could ask for any amount of memory. The size cap takes the place of the view's
            // length.
            uint64_t bytes = 0;
            if (__builtin_mul_overflow(accessor.count, uint64_t{layout->ElementBytes()}, &bytes) ||
                bytes > limits.maxBytes) {
                throw ImportError(owner() + " declares " + std::to_string(accessor.count) +
                                  " elements, more than an import may hold");
            }
        }
        if (accessor.sparse) CheckSparse(model, accessor, *layout, owner);
    }
}

// Only references are checked here. Attributes and morph targets must name an accessor, while
// indices and material may be -1.
void CheckMeshes(const GltfAsset& model) {
    for (size_t m = 0; m < model.meshes.size(); ++m) {
        const GltfMesh& mesh = model.meshes[m];
        for (size_t p = 0; p < mesh.primitives.size(); ++p) {
            const GltfPrimitive& primitive = mesh.primitives[p];
            const auto owner = [m, p] { return Name("mesh", m) + " primitive " + std::to_string(p); };
            for (const auto& [semantic, accessor] : primitive.attributes) {
                // The init capture gives the structured binding an ordinary name that the lambda
                // can hold by reference. The lambda is used only within this iteration, so the
                // reference stays valid.
                const auto attributeOwner = [&owner, &name = semantic] { return owner() + " attribute " + name; };
                CheckReference(accessor, model.accessors.size(), attributeOwner, "accessor", false);
            }
            const auto indicesOwner = [&] { return owner() + " indices"; };
            CheckReference(primitive.indices, model.accessors.size(), indicesOwner, "accessor");
            CheckReference(primitive.material, model.materials.size(), owner, "material");
            for (const auto& target : primitive.targets) {
                for (const auto& [semantic, accessor] : target) {
                    const auto targetOwner = [&owner, &name = semantic] { return owner() + " morph target " + name; };
                    CheckReference(accessor, model.accessors.size(), targetOwner, "accessor", false);
                }
            }
        }
    }
}

// Parents, cycles and depth, walking the graph without recursion.
void CheckNodeGraph(const GltfAsset& model, const StructureLimits& limits) {
    const size_t count = model.nodes.size();
    // -1 marks a node that no other node lists as a child. Once the loop below has passed, each
    // node has at most one parent, so the later walk can queue a node only once and needs no
    // visited set.
    std::vector<int> parent(count, -1);
    for (size_t i = 0; i < count; ++i) {
        const GltfNode& node = model.nodes[i];
        const auto owner = [i] { return Name("node", i); };
        CheckReference(node.mesh, model.meshes.size(), owner, "mesh");
        CheckReference(node.skin, model.skins.size(), owner, "skin");
        CheckReference(node.camera, model.cameraCount, owner, "camera");
        for (const int child : node.children) {
            // Must come before the child is used as an index into parent.
            CheckReference(child, count, owner, "child node", false);
            // A node that is its own child would never count as a root and would fail the last
            // loop anyway; testing here gives a more exact message.
            if (static_cast<size_t>(child) == i)
                throw ImportError(owner() + " is its own child: the node graph has a cycle");
            int& childParent = parent[static_cast<size_t>(child)];
            // This also refuses a child listed twice by the same node, because the first listing
            // has already filled the slot.
            if (childParent != -1)
                throw ImportError(Name("node", static_cast<size_t>(child)) + " has more than one parent");
            childParent = static_cast<int>(i);
        }
    }
    // Breadth first from the roots: a node never reached sits on a cycle.
    std::vector<int> depth(count, -1);
    std::vector<size_t> queue;
    queue.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (parent[i] == -1) {
            // Roots have depth 1, so the limit counts levels rather than edges. With a limit of 2,
            // the chain 0, 1, 2 gets depths 1, 2 and 3, and node 2 throws.
            depth[i] = 1;
            queue.push_back(i);
        }
    }
    // The queue grows while it is walked, so the loop goes by position and reads the size afresh
    // each time. Entries are not removed, and there are never more than count of them, which the
    // reserve covers.
    for (size_t head = 0; head < queue.size(); ++head) {
        const size_t node = queue[head];
        if (depth[node] > limits.maxNodeDepth) {
            throw ImportError("the node hierarchy is nested deeper than " + std::to_string(limits.maxNodeDepth) +
                              " levels");
        }
        for (const int child : model.nodes[node].children) {
            depth[static_cast<size_t>(child)] = depth[node] + 1;
            queue.push_back(static_cast<size_t>(child));
        }
    }
    for (size_t i = 0; i < count; ++i) {
        // A depth still at -1 means that following parents upward never ends at a root, which with
        // single parents requires a cycle. If nodes 1 and 2 are each other's child, neither is a
        // root and node 1 is reported.
        if (depth[i] == -1) throw ImportError("the node graph has a cycle through " + Name("node", i));
    }
}

// A scene's nodes must exist, but need not be roots or be listed only once; SceneBuilder skips a
// node whose object it has already made. The default scene may be -1, in which case the builder
// falls back to the first scene, if there is one.
void CheckScenes(const GltfAsset& model) {
    for (size_t s = 0; s < model.scenes.size(); ++s) {
        for (const int node : model.scenes[s].nodes)
            CheckReference(node, model.nodes.size(), [s] { return Name("scene", s); }, "node", false);
    }
    CheckReference(model.defaultScene, model.scenes.size(), [] { return std::string("the default scene entry"); },
                   "scene");
}

// An index of -1 is a texture slot the material leaves empty, and it passes.
void CheckTextureInfo(int texture, size_t textureCount, const OwnerName auto& owner) {
    CheckReference(texture, textureCount, owner, "texture");
}

void CheckMaterialsAndTextures(const GltfAsset& model) {
    const size_t textures = model.textures.size();
    for (size_t i = 0; i < model.materials.size(); ++i) {
        const GltfMaterial& material = model.materials[i];
        const auto owner = [i] { return Name("material", i); };
        CheckTextureInfo(material.baseColorTexture.index, textures, owner);
        CheckTextureInfo(material.metallicRoughnessTexture.index, textures, owner);
        CheckTextureInfo(material.normalTexture.index, textures, owner);
        CheckTextureInfo(material.occlusionTexture.index, textures, owner);
        CheckTextureInfo(material.emissiveTexture.index, textures, owner);
    }
    for (size_t i = 0; i < textures; ++i) {
        const GltfTexture& texture = model.textures[i];
        const auto owner = [i] { return Name("texture", i); };
        // A texture may lack both an image and a sampler. Samplers are known here only by their
        // number, so a range test is all that can be made.
        CheckReference(texture.source, model.images.size(), owner, "image");
        CheckReference(texture.sampler, model.samplerCount, owner, "sampler");
    }
    for (size_t i = 0; i < model.images.size(); ++i) {
        const auto owner = [i] { return Name("image", i); };
        // An image with a view index of -1 passes, as its bytes need not lie in a buffer view.
        CheckReference(model.images[i].bufferView, model.bufferViews.size(), owner, "buffer view");
    }
}

void CheckSkins(const GltfAsset& model) {
    for (size_t i = 0; i < model.skins.size(); ++i) {
        const GltfSkin& skin = model.skins[i];
        const auto owner = [i] { return Name("skin", i); };
        // Each joint must be a real node, whereas the inverse bind matrices and the skeleton node
        // may be left out with -1.
        for (const int joint : skin.joints) CheckReference(joint, model.nodes.size(), owner, "joint node", false);
        CheckReference(skin.inverseBindMatrices, model.accessors.size(), owner, "accessor");
        CheckReference(skin.skeleton, model.nodes.size(), owner, "skeleton node");
    }
}

void CheckAnimations(const GltfAsset& model) {
    for (size_t a = 0; a < model.animations.size(); ++a) {
        const GltfAnimation& animation = model.animations[a];
        const auto owner = [a] { return Name("animation", a); };
        const auto channelOwner = [&] { return owner() + " channel"; };
        const auto inputOwner = [&] { return owner() + " sampler input"; };
        const auto outputOwner = [&] { return owner() + " sampler output"; };
        for (const GltfAnimationChannel& channel : animation.channels) {
            // Sampler indices are local to the animation, so the bound is its own list: with 2
            // samplers only 0 and 1 pass, whatever other animations hold. The target node may be
            // -1.
            CheckReference(channel.sampler, animation.samplers.size(), channelOwner, "sampler", false);
            CheckReference(channel.targetNode, model.nodes.size(), channelOwner, "node");
        }
        for (const GltfAnimationSampler& sampler : animation.samplers) {
            // A sampler needs both its input and its output accessor, so neither may be -1.
            CheckReference(sampler.input, model.accessors.size(), inputOwner, "accessor", false);
            CheckReference(sampler.output, model.accessors.size(), outputOwner, "accessor", false);
        }
    }
}

}  // namespace

// Call this after ValidateStructure has passed and compressed views have been decoded into their
// buffers, since that pass leaves the index values of such views unread. Accessors with
// uncompressed index views are simply checked again.
void ValidateSparseIndices(const GltfAsset& model) {
    for (size_t i = 0; i < model.accessors.size(); ++i) {
        const GltfAccessor& accessor = model.accessors[i];
        if (accessor.sparse && IsReadable(accessor))
            CheckSparseIndexValues(model, accessor, [i] { return Name("accessor", i); });
    }
}

void ValidateStructure(const GltfAsset& model, const StructureLimits& limits) {
    const std::string& version = model.version;
    // Compares the major version as text, so any 2.x passes. Without a dot, find returns npos and
    // the whole string is compared: "2" passes, while "20.0" and an empty version are refused.
    if (version.substr(0, version.find('.')) != "2") throw ImportError("glTF version " + version + " is not supported");
    // The first two calls must keep this order, because the accessor checks follow view.buffer.
    // The later passes compare indices with list sizes, so their order decides only which error is
    // reported first.
    CheckBufferViews(model);
    CheckAccessors(model, limits);
    CheckMeshes(model);
    CheckNodeGraph(model, limits);
    CheckScenes(model);
    CheckMaterialsAndTextures(model);
    CheckSkins(model);
    CheckAnimations(model);
}

}  // namespace siteview
