// GltfAsset: the parts of a glTF 2.0 document the importer reads, as typed
// arrays indexed as the file indexes them.
//
// GltfParser fills it from the JSON; the reader then attaches the buffers'
// bytes; ValidateStructure checks it; the conversion reads it into ModelData.
// It is not a JSON tree: only the properties the importer uses are kept, as
// numbers, flags and the few strings the model shows (names, semantics,
// URIs). Indices are -1 when absent and are trusted only after the structure
// check. Buffer bytes are either borrowed (a .glb's BIN chunk, which the
// reader keeps alive beside the asset) or owned by the buffer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"
#include "importer/LoadedBytes.h"

namespace siteview {

struct GltfBuffer {
    uint64_t byteLength = 0;
    std::optional<std::string_view> uri;  // percent-escapes still in place; see jsonStrings
    // The bytes once read; empty and without data for a buffer that has
    // none (no uri outside a .glb's first buffer).
    std::span<const uint8_t> data;
    LoadedBytes storage;  // owns data when it was read or decoded
    bool hasData = false;
};

// EXT_meshopt_compression on a buffer view: the compressed bytes, and how
// they decode into the view's byteLength.
struct GltfMeshoptCompression {
    int buffer = -1;
    uint64_t byteOffset = 0;
    uint64_t byteLength = 0;
    uint64_t byteStride = 0;
    uint64_t count = 0;
    std::string mode;  // ATTRIBUTES, TRIANGLES or INDICES
    std::string filter = "NONE";
};

struct GltfBufferView {
    int buffer = -1;
    uint64_t byteOffset = 0;
    uint64_t byteLength = 0;
    uint64_t byteStride = 0;  // 0: tightly packed
    // Held apart: views are many, and compressed ones are few.
    std::unique_ptr<GltfMeshoptCompression> meshopt;
};

struct GltfSparse {
    uint64_t count = 0;
    int indicesView = -1;
    uint64_t indicesOffset = 0;
    int indicesComponentType = 0;
    int valuesView = -1;
    uint64_t valuesOffset = 0;
};

struct GltfAccessor {
    int bufferView = -1;
    uint64_t byteOffset = 0;
    int componentType = 0;
    bool normalized = false;
    uint64_t count = 0;
    int type = 0;  // a GltfCode::TYPE_ code; 0 for a type glTF does not define
    std::optional<GltfSparse> sparse;
};

// Attribute semantics and their accessors, in file order.
using GltfAttributes = std::vector<std::pair<std::string, int>>;

// KHR_draco_mesh_compression on a primitive: the view holding the encoded
// mesh, and the encoder's attribute id of each semantic.
struct GltfDracoCompression {
    int bufferView = -1;
    GltfAttributes attributes;
};

struct GltfPrimitive {
    GltfAttributes attributes;
    int indices = -1;
    int material = -1;
    int mode = 4;  // triangles
    std::vector<GltfAttributes> targets;
    std::optional<GltfDracoCompression> draco;

    // The accessor of an attribute, or -1.
    int Attribute(std::string_view semantic) const {
        for (const auto& [name, accessor] : attributes) {
            if (name == semantic) return accessor;
        }
        return -1;
    }
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
};

// A short list of numbers as written: up to four kept, with the length the
// file gave, so that a longer list still fails a length check.
struct GltfShortNumbers {
    static constexpr size_t CAPACITY = 4;
    std::array<double, CAPACITY> values{};
    size_t count = 0;

    std::span<const double> Kept() const { return {values.data(), std::min(count, CAPACITY)}; }
};

struct GltfNode {
    std::string name;
    int mesh = -1;
    int skin = -1;
    int camera = -1;
    std::vector<int> children;
    // Placement arrays as written; the conversion uses those of the right
    // length with finite values.
    std::vector<double> matrix;
    GltfShortNumbers translation;
    GltfShortNumbers rotation;
    GltfShortNumbers scale;
};

struct GltfScene {
    std::string name;
    std::vector<int> nodes;
};

// KHR_texture_transform on one texture reference, as written.
struct GltfTextureTransform {
    Vec2 offset;
    float rotation = 0;
    Vec2 scale{1, 1};
    std::optional<int> texCoord;
};

struct GltfTextureInfo {
    int index = -1;  // texture
    int texCoord = 0;
    std::optional<GltfTextureTransform> transform;
};

struct GltfMaterial {
    std::string name;
    std::vector<double> baseColorFactor;
    GltfTextureInfo baseColorTexture;
    double metallicFactor = 1;
    double roughnessFactor = 1;
    GltfTextureInfo metallicRoughnessTexture;
    GltfTextureInfo normalTexture;
    double normalScale = 1;
    GltfTextureInfo occlusionTexture;
    double occlusionStrength = 1;
    std::vector<double> emissiveFactor;
    GltfTextureInfo emissiveTexture;
    double emissiveStrength = 1;  // KHR_materials_emissive_strength
    std::string alphaMode = "OPAQUE";
    double alphaCutoff = 0.5;
    bool doubleSided = false;
    bool unlit = false;  // KHR_materials_unlit
};

struct GltfTexture {
    int source = -1;
    int sampler = -1;
};

struct GltfImage {
    std::optional<std::string_view> uri;  // see jsonStrings
    int bufferView = -1;
};

struct GltfSkin {
    std::vector<int> joints;
    int inverseBindMatrices = -1;
    int skeleton = -1;
};

struct GltfAnimationChannel {
    int sampler = -1;
    int targetNode = -1;
    std::string targetPath;
};

struct GltfAnimationSampler {
    int input = -1;
    int output = -1;
    std::string interpolation = "LINEAR";
};

struct GltfAnimation {
    std::string name;
    std::vector<GltfAnimationChannel> channels;
    std::vector<GltfAnimationSampler> samplers;
};

struct GltfAsset {
    // The parsed JSON's strings, which the buffer and image uris view (long
    // ones view the JSON text itself): a data URI is decoded from where it
    // lies, never copied. The reader lets them go (and the uris with them,
    // and the text) once the bytes are read.
    std::shared_ptr<const void> jsonStrings;
    std::string version;
    std::vector<std::string> extensionsRequired;
    std::vector<GltfBuffer> buffers;
    std::vector<GltfBufferView> bufferViews;
    std::vector<GltfAccessor> accessors;
    std::vector<GltfMesh> meshes;
    std::vector<GltfNode> nodes;
    std::vector<GltfScene> scenes;
    int defaultScene = -1;
    std::vector<GltfMaterial> materials;
    std::vector<GltfTexture> textures;
    std::vector<GltfImage> images;
    size_t samplerCount = 0;
    size_t cameraCount = 0;
    std::vector<GltfSkin> skins;
    std::vector<GltfAnimation> animations;
};

}  // namespace siteview
