// ModelData: a glTF model after reading, checking and conversion, as plain
// engine data ready to become scene objects.
//
// The worker that reads a model produces one ModelData: node transforms,
// meshes, textures and animation clips already in the engine's handedness and
// conventions, materials as plain descriptions. Nothing in it refers to the
// parser. It is handed to the main thread whole and then only read; the
// importer keeps it as its cache until it is disposed. Meshes and textures
// are shared with whatever the scene builds from them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "importer/AnimationClip.h"

namespace siteview {

struct ModelNode {
    std::string name;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::One();
    int mesh = -1;
    bool hasSkin = false;
    std::vector<int> children;
};

struct ModelPrimitive {
    std::shared_ptr<Mesh> mesh;
    int material = -1;     // -1: the importer's default material
    bool skinned = false;  // carries joints and weights
};

// The triangle primitives of one glTF mesh; points and lines are left out.
struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

enum class AlphaMode { Opaque, Mask, Blend };

// Where a material samples one of its textures: the image, the uv set and
// the placement that KHR_texture_transform gives it.
struct MaterialTexture {
    int image = -1;  // index into ModelData::textures; -1: none
    int texCoord = 0;
    Vec2 offset;
    float rotation = 0;  // radians, counter-clockwise in uv space
    Vec2 scale{1, 1};
};

// A glTF metallic-roughness material. Factors are in the file's ranges
// (clamped to them); colours are linear.
struct ModelMaterial {
    std::string name;
    Color baseColor = Color::White();
    MaterialTexture baseColorTexture;
    float metallic = 1;
    float roughness = 1;
    MaterialTexture metallicRoughnessTexture;  // blue: metallic, green: roughness
    MaterialTexture normalTexture;
    float normalScale = 1;
    MaterialTexture occlusionTexture;  // red: occlusion
    float occlusionStrength = 1;
    Vec3 emissive;                 // emissiveFactor
    float emissiveStrength = 1;    // KHR_materials_emissive_strength
    MaterialTexture emissiveTexture;
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    bool unlit = false;
};

struct ModelScene {
    std::string name;
    std::vector<int> nodes;
};

struct ModelData {
    std::vector<ModelNode> nodes;
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    // By glTF image index; null for an image no material shows, or one that
    // did not decode.
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<std::shared_ptr<const AnimationClip>> animations;
    std::vector<ModelScene> scenes;
    int defaultScene = -1;
    // Lines for the log, gathered off the main thread and written on it.
    std::vector<std::string> warnings;
    // The most decoded memory the import held at once, as its budget counted.
    uint64_t peakDecodedBytes = 0;
};

}  // namespace siteview
