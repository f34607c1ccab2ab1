// Model fixtures made in code: glTF 2.0 models of axis-aligned boxes (one
// node and one mesh per box, each with a material of its own colour), written
// as a .gltf with its buffer in a data URI or as a .glb, optionally with an
// animation that moves the first box.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "testing/TemporaryFolder.h"

namespace siteview::testing {

// A box in glTF's own (right-handed) coordinates; the importer mirrors x.
struct ModelBox {
    // No component of min may exceed that of max: the two are written as the accessor's bounds and
    // decide which side a face's normal points to.
    Vec3 min;
    Vec3 max;
    Color color = Color::White();
};

struct BoxModel {
    // A box's index here is also the number of its node, its mesh and its material in the JSON.
    std::vector<ModelBox> boxes;
    // Moves the first box's node from 0 to +1 on y over one second.
    bool animated = false;
};

namespace detail {

// Copies the bytes in the machine's own order; glTF wants little-endian, so the fixtures count on
// such a machine.
inline void AppendFloat(std::vector<uint8_t>& bytes, float value) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// Low byte first, whatever the machine: 258 (0x0102) becomes 02 01.
inline void AppendUint16(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void AppendUint32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Adds nothing when the size is already a multiple of four: 5 bytes grow to 8, while 8 stay 8.
inline void PadTo4(std::vector<uint8_t>& bytes, uint8_t filler) {
    while (bytes.size() % 4 != 0) bytes.push_back(filler);
}

// Six decimals: 0.85f becomes "0.850000". A bound that needs more would differ between the JSON
// and the buffer, which holds the full float.
inline std::string Number(float value) { return std::to_string(value); }

// Takes axis 0, 1 or 2; any other value reads z.
inline float Component(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

inline std::string VecText(const Vec3& v) { return "[" + Number(v.x) + "," + Number(v.y) + "," + Number(v.z) + "]"; }

inline std::string Base64(const std::vector<uint8_t>& bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make four characters; missing bytes count as zero and their characters
        // become '='. The single byte 0x4D gives the sixes 19 and 16, so the text is "TQ==".
        const uint32_t chunk = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                               (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        text += ALPHABET[(chunk >> 18) & 63];
        text += ALPHABET[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? ALPHABET[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? ALPHABET[chunk & 63] : '=';
    }
    return text;
}

// The JSON of a box model, filling buffer with its binary data; with dataUri
// the buffer is embedded in the JSON, otherwise (for a .glb) it has no uri.
inline std::string BoxModelJson(const BoxModel& model, std::vector<uint8_t>& buffer, bool dataUri) {
    std::string bufferViews;
    std::string accessors;
    std::string meshes;
    std::string nodes;
    std::string materials;
    std::string sceneNodes;
    size_t accessorCount = 0;
    size_t bufferViewCount = 0;
    // Returns nothing, so callers read bufferViewCount just before the call to learn the index of
    // the new view.
    auto addView = [&](size_t offset, size_t length) {
        if (!bufferViews.empty()) bufferViews += ",";
        bufferViews += R"({"buffer":0,"byteOffset":)" + std::to_string(offset) + R"(,"byteLength":)" +
                       std::to_string(length) + "}";
        ++bufferViewCount;
    };
    // Returns the index of the accessor just added, ready to be written into a mesh or a sampler.
    auto addAccessor = [&](const std::string& body) {
        if (!accessors.empty()) accessors += ",";
        accessors += body;
        return accessorCount++;
    };
    // A box takes 648 bytes: 288 of positions, 288 of normals and 72 of indices. In an empty
    // buffer the second box therefore starts at 648.
    for (size_t b = 0; b < model.boxes.size(); ++b) {
        const ModelBox& box = model.boxes[b];
        const size_t positionOffset = buffer.size();
        // Positions go straight into the buffer, so the normals are kept aside until the positions
        // are complete; the two need separate, unbroken views.
        std::vector<float> normals;
        // Six faces of four corners give 24 vertices. Corners are not shared between faces,
        // because each face needs its own normal.
        for (int axis = 0; axis < 3; ++axis) {
            for (const float sign : {-1.0f, 1.0f}) {
                // Four corners of the face, turned so that they run
                // counter-clockwise seen from outside, as glTF's front faces do.
                const int u = (axis + 1) % 3;
                // u and v are the next two axes in turn: for axis 1 (y), u is z and v is x.
                const int v = (axis + 2) % 3;
                float corners[4][3];
                const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int c = 0; c < 4; ++c) {
                    corners[c][axis] = sign > 0 ? Component(box.max, axis) : Component(box.min, axis);
                    corners[c][u] = steps[c][0] ? Component(box.max, u) : Component(box.min, u);
                    corners[c][v] = steps[c][1] ? Component(box.max, v) : Component(box.min, v);
                }
                // The edges from corner 0 to corner 1 and to the opposite corner 2 are enough to
                // tell which way the face turns.
                const float e1[3] = {corners[1][0] - corners[0][0], corners[1][1] - corners[0][1], corners[1][2] - corners[0][2]};
                const float e2[3] = {corners[2][0] - corners[0][0], corners[2][1] - corners[0][1], corners[2][2] - corners[0][2]};
                // The cross product's component along the face's normal.
                const float facing = (e1[u] * e2[v] - e1[v] * e2[u]) * sign;
                // Corners 1 and 3 swap places when the face turns the wrong way. On the top of the
                // unit building facing is 1 and the order stays 0, 1, 2, 3; on its bottom it is -1
                // and the order is 0, 3, 2, 1.
                const int order[4] = {0, facing >= 0 ? 1 : 3, 2, facing >= 0 ? 3 : 1};
                for (const int c : order) {
                    for (const float value : corners[c]) AppendFloat(buffer, value);
                    for (int n = 0; n < 3; ++n) normals.push_back(n == axis ? sign : 0.0f);
                }
            }
        }
        const size_t normalOffset = buffer.size();
        for (const float value : normals) AppendFloat(buffer, value);
        const size_t indexOffset = buffer.size();
        for (uint16_t face = 0; face < 6; ++face) {
            const uint16_t first = static_cast<uint16_t>(face * 4);
            // Two triangles share the diagonal from corner 0 to 2 and keep the face's turning
            // direction. Face 2 starts at vertex 8 and gives 8, 9, 10 and 8, 10, 11.
            for (const uint16_t corner : {0, 1, 2, 0, 2, 3}) AppendUint16(buffer, static_cast<uint16_t>(first + corner));
        }
        // The floats that follow must begin at a multiple of four. With 72 bytes of indices
        // nothing is added; another index count could need it.
        PadTo4(buffer, 0);
        const std::string positionView = std::to_string(bufferViewCount);
        addView(positionOffset, 24 * 12);
        const std::string normalView = std::to_string(bufferViewCount);
        addView(normalOffset, 24 * 12);
        const std::string indexView = std::to_string(bufferViewCount);
        addView(indexOffset, 36 * 2);
        // glTF requires min and max on a POSITION accessor, so they are given here and left out
        // for the normals.
        const size_t positions = addAccessor(R"({"bufferView":)" + positionView +
                                             R"(,"componentType":5126,"count":24,"type":"VEC3","min":)" +
                                             VecText(box.min) + R"(,"max":)" + VecText(box.max) + "}");
        const size_t normalAccessor =
            addAccessor(R"({"bufferView":)" + normalView + R"(,"componentType":5126,"count":24,"type":"VEC3"})");
        const size_t indices =
            addAccessor(R"({"bufferView":)" + indexView + R"(,"componentType":5123,"count":36,"type":"SCALAR"})");
        const std::string separator = b == 0 ? "" : ",";
        meshes += separator + R"({"name":"Box)" + std::to_string(b) + R"(","primitives":[{"attributes":{"POSITION":)" +
                  std::to_string(positions) + R"(,"NORMAL":)" + std::to_string(normalAccessor) + R"(},"indices":)" + std::to_string(indices) + R"(,"material":)" +
                  std::to_string(b) + "}]}";
        nodes += separator + R"({"name":"Box)" + std::to_string(b) + R"(","mesh":)" + std::to_string(b) + "}";
        materials += separator + R"({"pbrMetallicRoughness":{"baseColorFactor":[)" + Number(box.color.r) + "," +
                     Number(box.color.g) + "," + Number(box.color.b) + "," + Number(box.color.a) + "]}}";
        sceneNodes += separator + std::to_string(b);
    }
    std::string animations;
    // Without a box there is no node 0 for the channel to move, so the flag is ignored.
    if (model.animated && !model.boxes.empty()) {
        const size_t timeOffset = buffer.size();
        AppendFloat(buffer, 0);
        AppendFloat(buffer, 1);
        const size_t valueOffset = buffer.size();
        // Two keys of three floats, (0,0,0) and (0,1,0), make the 24 bytes of the value view. No
        // interpolation is named, so glTF's default, linear, holds: y is 0.5 after half a second.
        for (const float y : {0.0f, 1.0f}) {
            AppendFloat(buffer, 0);
            AppendFloat(buffer, y);
            AppendFloat(buffer, 0);
        }
        const std::string timeView = std::to_string(bufferViewCount);
        addView(timeOffset, 8);
        const std::string valueView = std::to_string(bufferViewCount);
        addView(valueOffset, 24);
        const size_t times = addAccessor(R"({"bufferView":)" + timeView +
                                         R"(,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]})");
        const size_t values =
            addAccessor(R"({"bufferView":)" + valueView + R"(,"componentType":5126,"count":2,"type":"VEC3"})");
        animations = R"(,"animations":[{"name":"Rise","samplers":[{"input":)" + std::to_string(times) +
                     R"(,"output":)" + std::to_string(values) +
                     R"(}],"channels":[{"sampler":0,"target":{"node":0,"path":"translation"}}]}])";
    }
    // Encoded last, once the animation's data is in the buffer too. The byteLength below counts
    // the raw bytes, not the longer Base64 text.
    const std::string uri =
        dataUri ? R"(,"uri":"data:application/octet-stream;base64,)" + Base64(buffer) + "\"" : std::string();
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[)" + sceneNodes + R"(]}],"nodes":[)" + nodes +
           R"(],"meshes":[)" + meshes + R"(],"materials":[)" + materials + R"(],"accessors":[)" + accessors +
           R"(],"bufferViews":[)" + bufferViews + R"(],"buffers":[{"byteLength":)" + std::to_string(buffer.size()) +
           uri + "}]" + animations + "}";
}

}  // namespace detail

// The model as a self-contained .gltf text.
inline std::string BoxGltf(const BoxModel& model) {
    std::vector<uint8_t> buffer;
    return detail::BoxModelJson(model, buffer, true);
}

// The model as a .glb.
inline std::vector<uint8_t> BoxGlb(const BoxModel& model) {
    std::vector<uint8_t> buffer;
    // The JSON chunk's length must be a multiple of four, and trailing spaces do not change its
    // meaning. The padding comes before the lengths below are taken.
    std::string json = detail::BoxModelJson(model, buffer, false);
    while (json.size() % 4 != 0) json += ' ';
    std::vector<uint8_t> glb;
    detail::AppendUint32(glb, 0x46546C67);  // "glTF"
    detail::AppendUint32(glb, 2);
    // The whole file: a 12-byte header, then two chunks with 8 bytes of length and type before
    // their data.
    detail::AppendUint32(glb, static_cast<uint32_t>(12 + 8 + json.size() + 8 + buffer.size()));
    detail::AppendUint32(glb, static_cast<uint32_t>(json.size()));
    detail::AppendUint32(glb, 0x4E4F534A);  // "JSON"
    glb.insert(glb.end(), json.begin(), json.end());
    // No padding is needed here: boxes add 648 bytes each and an animation 32, all multiples of
    // four.
    detail::AppendUint32(glb, static_cast<uint32_t>(buffer.size()));
    detail::AppendUint32(glb, 0x004E4942);  // "BIN\0"
    glb.insert(glb.end(), buffer.begin(), buffer.end());
    return glb;
}

// A unit box standing on the ground, 1 wide, 2 high, 1 deep.
inline BoxModel UnitBuilding() { return {{{{-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}}}}; }

}  // namespace siteview::testing
