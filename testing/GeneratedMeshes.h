// GeneratedMeshes: the geometry of the compressed test models, made the same
// way by their generator and by the tests that compare against it.
//
// A box of 24 vertices (positions, normals, texture coordinates) and a
// height field of cells x cells quads whose coordinates are multiples of
// 1/64, so that a decoder's quantisation error stays far below the rounding
// the tests compare with. PlainGlb writes a mesh uncompressed as a .glb, the
// original the compressed files must decode to.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace siteview::testing {

struct GeneratedMesh {
    std::vector<float> positions;  // x, y, z
    std::vector<float> normals;    // empty for the height field
    std::vector<float> uv;         // empty for the height field
    std::vector<uint32_t> indices;

    size_t VertexCount() const { return positions.size() / 3; }
};

inline GeneratedMesh MakeBoxMesh() {
    GeneratedMesh mesh;
    // For each face: its normal axis and sign.
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {1.0f, -1.0f}) {
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            const uint32_t first = static_cast<uint32_t>(mesh.VertexCount());
            for (int corner = 0; corner < 4; ++corner) {
                float position[3] = {};
                position[axis] = 0.5f * sign;
                position[u] = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
                position[v] = (corner >= 2) ? 0.5f : -0.5f;
                float normal[3] = {};
                normal[axis] = sign;
                mesh.positions.insert(mesh.positions.end(), position, position + 3);
                mesh.normals.insert(mesh.normals.end(), normal, normal + 3);
                mesh.uv.push_back(position[u] + 0.5f);
                mesh.uv.push_back(position[v] + 0.5f);
            }
            if (sign > 0) {
                mesh.indices.insert(mesh.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
            } else {
                mesh.indices.insert(mesh.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
            }
        }
    }
    return mesh;
}

inline GeneratedMesh MakeHeightField(int cells) {
    GeneratedMesh mesh;
    const int side = cells + 1;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const float height = std::round(64 * std::sin(x * 0.05f) * std::cos(z * 0.07f)) / 64;
            mesh.positions.insert(mesh.positions.end(), {x / 8.0f, height, z / 8.0f});
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            const uint32_t a = static_cast<uint32_t>(z * side + x);
            const uint32_t b = a + 1;
            const uint32_t c = a + static_cast<uint32_t>(side);
            const uint32_t d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    }
    return mesh;
}

// The JSON of one mesh's accessors min and max, which glTF requires of positions.
inline std::string PositionBounds(const GeneratedMesh& mesh) {
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        low[i % 3] = std::fmin(low[i % 3], mesh.positions[i]);
        high[i % 3] = std::fmax(high[i % 3], mesh.positions[i]);
    }
    auto list = [](const float* values) {
        return "[" + std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]) +
               "]";
    };
    return "\"min\":" + list(low) + ",\"max\":" + list(high);
}

// A .glb of its JSON and BIN chunks, each padded to 4 bytes.
inline std::vector<uint8_t> WriteGlb(std::string json, std::vector<uint8_t> bin) {
    while (json.size() % 4 != 0) json += ' ';
    while (bin.size() % 4 != 0) bin.push_back(0);
    std::vector<uint8_t> out;
    auto add32 = [&](uint32_t value) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    add32(0x46546C67);  // "glTF"
    add32(2);
    add32(static_cast<uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    add32(static_cast<uint32_t>(json.size()));
    add32(0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        add32(static_cast<uint32_t>(bin.size()));
        add32(0x004E4942);  // "BIN\0"
        out.insert(out.end(), bin.begin(), bin.end());
    }
    return out;
}

// Appends values to bin at a 4-byte boundary and returns their offset.
template <typename T>
size_t Append(std::vector<uint8_t>& bin, const std::vector<T>& values) {
    while (bin.size() % 4 != 0) bin.push_back(0);
    const size_t offset = bin.size();
    bin.resize(offset + values.size() * sizeof(T));
    if (!values.empty()) std::memcpy(bin.data() + offset, values.data(), values.size() * sizeof(T));
    return offset;
}

inline std::vector<uint8_t> PlainGlb(const GeneratedMesh& mesh) {
    std::vector<uint8_t> bin;
    std::string views;
    std::string accessors;
    std::string attributes;
    size_t accessorCount = 0;
    auto add = [&](const auto& values, int componentType, size_t count, const char* type, const std::string& extra) {
        const size_t offset = Append(bin, values);
        const size_t index = accessorCount++;
        views += std::string(views.empty() ? "" : ",") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(values.size() * sizeof(values[0])) + "}";
        accessors += std::string(accessors.empty() ? "" : ",") + "{\"bufferView\":" + std::to_string(index) +
                     ",\"componentType\":" + std::to_string(componentType) + ",\"count\":" + std::to_string(count) +
                     ",\"type\":\"" + type + "\"" + extra + "}";
        return index;
    };
    attributes += "\"POSITION\":" + std::to_string(add(mesh.positions, 5126, mesh.VertexCount(), "VEC3",
                                                        "," + PositionBounds(mesh)));
    if (!mesh.normals.empty())
        attributes += ",\"NORMAL\":" + std::to_string(add(mesh.normals, 5126, mesh.VertexCount(), "VEC3", ""));
    if (!mesh.uv.empty())
        attributes += ",\"TEXCOORD_0\":" + std::to_string(add(mesh.uv, 5126, mesh.VertexCount(), "VEC2", ""));
    const size_t indices = add(mesh.indices, 5125, mesh.indices.size(), "SCALAR", "");
    const std::string json = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" +
                             std::to_string(bin.size()) + "}],\"bufferViews\":[" + views + "],\"accessors\":[" +
                             accessors + "],\"meshes\":[{\"primitives\":[{\"attributes\":{" + attributes +
                             "},\"indices\":" + std::to_string(indices) +
                             "}]}],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}],\"scene\":0}";
    return WriteGlb(json, std::move(bin));
}

}  // namespace siteview::testing
