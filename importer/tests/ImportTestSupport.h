// Shared pieces of the importer tests: a temporary folder, glTF fixtures made
// in code (buffers, accessors and JSON written by hand, a PNG encoder that
// stores its pixels uncompressed, binary packing and data URIs), and a scene
// that runs an import's routine frame by frame until it ends.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "importer/FileLoader.h"
#include "importer/ModelReader.h"
#include "testing/TemporaryFolder.h"

namespace siteview::testing {

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads json as model.gltf in folder on this thread, as the importer's worker
// would read it.
inline std::shared_ptr<ModelData> ReadGltfText(TemporaryFolder& folder, const std::string& json) {
    folder.Write("model.gltf", json);
    ModelRequest request;
    request.loader = std::make_shared<FileLoader>(folder.Path());
    request.fileName = "model.gltf";
    request.parallel = false;
    return ReadModel(request);
}

inline void AppendUint32BigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

inline uint32_t Crc32(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An RGBA PNG of width x height whose rows are given top row first, as PNG
// stores them; the pixels go into uncompressed deflate blocks.
inline std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgbaTopFirst) {
    std::vector<uint8_t> raw;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), rgbaTopFirst.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                   rgbaTopFirst.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    size_t offset = 0;
    do {
        const size_t length = std::min<size_t>(65535, raw.size() - offset);
        zlib.push_back(offset + length == raw.size() ? 1 : 0);
        zlib.push_back(static_cast<uint8_t>(length));
        zlib.push_back(static_cast<uint8_t>(length >> 8));
        zlib.push_back(static_cast<uint8_t>(~length));
        zlib.push_back(static_cast<uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    uint32_t a = 1, b = 0;
    for (const uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    AppendUint32BigEndian(zlib, (b << 16) | a);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
        AppendUint32BigEndian(png, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        png.insert(png.end(), typed.begin(), typed.end());
        AppendUint32BigEndian(png, Crc32(typed));
    };
    std::vector<uint8_t> header;
    AppendUint32BigEndian(header, static_cast<uint32_t>(width));
    AppendUint32BigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk("IHDR", header);
    chunk("IDAT", zlib);
    chunk("IEND", {});
    return png;
}

inline std::string Base64(std::span<const uint8_t> bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                               (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        text += ALPHABET[chunk >> 18 & 63];
        text += ALPHABET[chunk >> 12 & 63];
        text += i + 1 < bytes.size() ? ALPHABET[chunk >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? ALPHABET[chunk & 63] : '=';
    }
    return text;
}

inline std::string DataUri(const std::string& mime, std::span<const uint8_t> bytes) {
    return "data:" + mime + ";base64," + Base64(bytes);
}

inline void AppendUint32LittleEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A binary glTF file of a JSON text and a BIN chunk (none when bin is empty).
inline std::vector<uint8_t> PackGlb(std::string json, std::vector<uint8_t> bin) {
    while (json.size() % 4 != 0) json += ' ';
    while (bin.size() % 4 != 0) bin.push_back(0);
    std::vector<uint8_t> glb;
    AppendUint32LittleEndian(glb, 0x46546C67);
    AppendUint32LittleEndian(glb, 2);
    AppendUint32LittleEndian(glb, static_cast<uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size())));
    AppendUint32LittleEndian(glb, static_cast<uint32_t>(json.size()));
    AppendUint32LittleEndian(glb, 0x4E4F534A);
    glb.insert(glb.end(), json.begin(), json.end());
    if (!bin.empty()) {
        AppendUint32LittleEndian(glb, static_cast<uint32_t>(bin.size()));
        AppendUint32LittleEndian(glb, 0x004E4942);
        glb.insert(glb.end(), bin.begin(), bin.end());
    }
    return glb;
}

// Binary data and the JSON of its buffer views and accessors, built up by
// hand; the rest of a document is JSON text the test writes.
class GltfFixture {
public:
    // A buffer view over bytes appended at a 4-byte boundary.
    int View(std::span<const uint8_t> bytes, int byteStride = 0) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        std::string view = "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) +
                           ",\"byteLength\":" + std::to_string(bytes.size());
        if (byteStride > 0) view += ",\"byteStride\":" + std::to_string(byteStride);
        views.push_back(view + "}");
        bin.insert(bin.end(), bytes.begin(), bytes.end());
        return static_cast<int>(views.size()) - 1;
    }
    template <typename T>
    int View(const std::vector<T>& values) {
        return View(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)));
    }
    int Accessor(int view, int componentType, size_t count, const std::string& type, const std::string& extra = "") {
        std::string accessor = "{";
        if (view >= 0) accessor += "\"bufferView\":" + std::to_string(view) + ",";
        accessor += "\"componentType\":" + std::to_string(componentType) + ",\"count\":" + std::to_string(count) +
                    ",\"type\":\"" + type + "\"" + (extra.empty() ? "" : "," + extra) + "}";
        accessors.push_back(accessor);
        return static_cast<int>(accessors.size()) - 1;
    }
    template <typename T>
    int Data(const std::vector<T>& values, int componentType, size_t components, const std::string& type,
             const std::string& extra = "") {
        return Accessor(View(values), componentType, values.size() / components, type, extra);
    }

    // The whole document: asset, the buffer (with uri when given), views,
    // accessors, and the members the test adds (JSON text without braces).
    std::string Document(const std::string& members, const std::optional<std::string>& bufferUri) const {
        std::string json = "{\"asset\":{\"version\":\"2.0\"}";
        if (!bin.empty()) {
            json += ",\"buffers\":[{\"byteLength\":" + std::to_string(bin.size());
            if (bufferUri) json += ",\"uri\":\"" + *bufferUri + "\"";
            json += "}]";
        }
        json += Join("bufferViews", views) + Join("accessors", accessors);
        if (!members.empty()) json += "," + members;
        return json + "}";
    }

    std::vector<uint8_t> bin;
    std::vector<std::string> views;
    std::vector<std::string> accessors;

private:
    static std::string Join(const char* name, const std::vector<std::string>& items) {
        if (items.empty()) return "";
        std::string text = std::string(",\"") + name + "\":[";
        for (size_t i = 0; i < items.size(); ++i) text += (i ? "," : "") + items[i];
        return text + "]";
    }
};

// Where a fixture keeps its texture.
enum class ImagePlacement { ExternalFile, DataUri, BufferView };

// A unit cube as glTF: 24 vertices with normals and texture coordinates, 36
// 16-bit indices in glTF's counter-clockwise front faces, a material with a
// base colour factor and a 2 x 2 texture, one node "Box" at (1, 2, 3) turned
// 90 degrees about +y, in scene "Site".
struct BoxFiles {
    std::string json;
    std::vector<uint8_t> bin;  // for "box.bin", or the BIN chunk
    std::vector<uint8_t> png;  // for "box.png"
};

// The texture's rows top first: red, green / blue, white.
inline std::vector<uint8_t> BoxTexturePixels() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

inline BoxFiles MakeBox(ImagePlacement image = ImagePlacement::ExternalFile, bool bufferAsDataUri = false,
                        bool binary = false) {
    struct Face {
        float n[3], u[3], v[3];
    };
    const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    std::vector<float> positions, normals, uv;
    std::vector<uint16_t> indices;
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Face& face : faces) {
        const auto base = static_cast<uint16_t>(positions.size() / 3);
        for (const auto& corner : corners) {
            for (int axis = 0; axis < 3; ++axis) {
                positions.push_back(0.5f * (face.n[axis] + corner[0] * face.u[axis] + corner[1] * face.v[axis]));
                normals.push_back(face.n[axis]);
            }
            uv.push_back((corner[0] + 1) / 2);
            uv.push_back((corner[1] + 1) / 2);
        }
        for (const uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + i));
    }
    GltfFixture fixture;
    fixture.Data(positions, 5126, 3, "VEC3", "\"min\":[-0.5,-0.5,-0.5],\"max\":[0.5,0.5,0.5]");
    fixture.Data(normals, 5126, 3, "VEC3");
    fixture.Data(uv, 5126, 2, "VEC2");
    fixture.Data(indices, 5123, 1, "SCALAR");
    BoxFiles files;
    files.png = EncodePng(2, 2, BoxTexturePixels());
    std::string imageJson;
    switch (image) {
        case ImagePlacement::ExternalFile: imageJson = "{\"uri\":\"box.png\"}"; break;
        case ImagePlacement::DataUri: imageJson = "{\"uri\":\"" + DataUri("image/png", files.png) + "\"}"; break;
        case ImagePlacement::BufferView:
            imageJson = "{\"bufferView\":" + std::to_string(fixture.View(files.png)) + ",\"mimeType\":\"image/png\"}";
            break;
    }
    const std::string members =
        "\"meshes\":[{\"name\":\"Cube\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,\"TEXCOORD_0\":2},"
        "\"indices\":3,\"material\":0}]}],"
        "\"materials\":[{\"name\":\"Painted\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0.5,0.25,1],"
        "\"baseColorTexture\":{\"index\":0}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[" +
        imageJson +
        "],"
        "\"nodes\":[{\"name\":\"Box\",\"mesh\":0,\"translation\":[1,2,3],\"rotation\":[0,0.70710678,0,0.70710678]}],"
        "\"scenes\":[{\"name\":\"Site\",\"nodes\":[0]}],\"scene\":0";
    std::optional<std::string> bufferUri;
    if (!binary) bufferUri = bufferAsDataUri ? DataUri("application/octet-stream", fixture.bin) : "box.bin";
    files.json = fixture.Document(members, bufferUri);
    files.bin = fixture.bin;
    return files;
}

// A scene on a virtual clock that runs routines until they end.
struct RoutineRunner {
    VirtualClock clock;
    Scene scene{clock};

    void Frame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
    }

    // Runs frames until done is set, waiting briefly for workers; false when
    // it does not happen within maxFrames frames.
    bool RunUntil(const bool& done, int maxFrames = 100000) {
        for (int frame = 0; frame < maxFrames && !done; ++frame) {
            if (scene.Routines().AllWaitingOnWorkers() && scene.Routines().WaitingCount() > 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            Frame();
        }
        return done;
    }
};

}  // namespace siteview::testing
