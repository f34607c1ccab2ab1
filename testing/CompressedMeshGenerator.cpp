// Writes the compressed test models into the folder it is given: the box and
// a height field of 100,352 triangles (224 x 224 cells), each as a .glb
// compressed with EXT_meshopt_compression and as one compressed with
// KHR_draco_mesh_compression, both extensions required. The box's Draco file
// is lossless; the height field's quantises positions to 16 bits. The
// geometry comes from GeneratedMeshes.h, which the tests use to rebuild the
// uncompressed originals.
#include <draco/compression/encode.h>
#include <draco/mesh/mesh.h>
#include <meshoptimizer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/GeneratedMeshes.h"

namespace {

using siteview::testing::GeneratedMesh;

// Builds two meshes and encodes both in two ways, which gives four files. MeshoptGlb and DracoGlb
// return a whole .glb as bytes, and WriteFile stores it. Both fill the binary part first, because
// the hand-written JSON needs its sizes and offsets. The meshopt form has one compressed stream
// and one buffer view per attribute, plus one for the indices; the Draco form packs the mesh into
// a single stream. Accessor numbers follow the order in which accessors are appended, so the
// accessor text, the attribute map and the counter must change together.
constexpr int HEIGHT_FIELD_CELLS = 224;

// Opens in binary mode so that bytes that look like line ends are stored unchanged; an existing
// file of that name is replaced.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

// Describes two buffers. Buffer 0 is the BIN chunk with the compressed streams; buffer 1 has no
// bytes in the file and gives the layout after decoding. For the box's 24 vertices and 36 indices,
// buffer 1 holds positions at 0 (288 bytes), normals at 288 (288), texture coordinates at 576
// (192) and indices at 768 (144), 912 bytes in all.
std::vector<uint8_t> MeshoptGlb(const GeneratedMesh& mesh) {
    std::vector<uint8_t> bin;
    std::string views;
    std::string accessors;
    std::string attributes;
    size_t decodedBytes = 0;
    size_t index = 0;
    // Appends one view and one accessor per call, so a single index numbers both.
    auto addAttribute = [&](const std::vector<float>& values, size_t components, const char* semantic, const char* type,
                            const std::string& extra) {
        const size_t stride = components * sizeof(float);
        const size_t count = values.size() / components;
        // The bound is the worst case; the encoder returns the length it really used, and the
        // resize cuts the vector to that before it is appended.
        std::vector<uint8_t> encoded(meshopt_encodeVertexBufferBound(count, stride));
        encoded.resize(meshopt_encodeVertexBuffer(encoded.data(), encoded.size(), values.data(), count, stride));
        const size_t offset = siteview::testing::Append(bin, encoded);
        while (decodedBytes % 4 != 0) ++decodedBytes;
        // The outer offset and length place the decoded data in buffer 1, while those inside the
        // extension place the compressed stream in buffer 0. The outer length must equal count
        // times stride.
        views += std::string(views.empty() ? "" : ",") +
                 "{\"buffer\":1,\"byteOffset\":" + std::to_string(decodedBytes) +
                 ",\"byteLength\":" + std::to_string(count * stride) + ",\"byteStride\":" + std::to_string(stride) +
                 ",\"extensions\":{\"EXT_meshopt_compression\":{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(encoded.size()) + ",\"byteStride\":" + std::to_string(stride) +
                 ",\"count\":" + std::to_string(count) + ",\"mode\":\"ATTRIBUTES\"}}}";
        decodedBytes += count * stride;
        accessors += std::string(accessors.empty() ? "" : ",") + "{\"bufferView\":" + std::to_string(index) +
                     ",\"componentType\":5126,\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" +
                     extra + "}";
        attributes += std::string(attributes.empty() ? "" : ",") + "\"" + semantic + "\":" + std::to_string(index);
        ++index;
    };
    // Positions go first and unconditionally: the index view and accessor below start with a comma
    // and rely on an entry before them.
    addAttribute(mesh.positions, 3, "POSITION", "VEC3", "," + siteview::testing::PositionBounds(mesh));
    if (!mesh.normals.empty()) addAttribute(mesh.normals, 3, "NORMAL", "VEC3", "");
    if (!mesh.uv.empty()) addAttribute(mesh.uv, 2, "TEXCOORD_0", "VEC2", "");

    std::vector<uint8_t> encoded(meshopt_encodeIndexBufferBound(mesh.indices.size(), mesh.VertexCount()));
    encoded.resize(meshopt_encodeIndexBuffer(encoded.data(), encoded.size(), mesh.indices.data(), mesh.indices.size()));
    const size_t offset = siteview::testing::Append(bin, encoded);
    // The stride stands inside the extension alone, because glTF allows a view's own byteStride
    // just for vertex attributes.
    views += ",{\"buffer\":1,\"byteOffset\":" + std::to_string(decodedBytes) +
             ",\"byteLength\":" + std::to_string(mesh.indices.size() * 4) +
             ",\"extensions\":{\"EXT_meshopt_compression\":{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
             ",\"byteLength\":" + std::to_string(encoded.size()) +
             ",\"byteStride\":4,\"count\":" + std::to_string(mesh.indices.size()) + ",\"mode\":\"TRIANGLES\"}}}";
    decodedBytes += mesh.indices.size() * 4;
    // After the attributes, index is the next free number: 3 for the box, 1 for the height field,
    // which has positions alone. The primitive's "indices" below uses the same value.
    accessors += ",{\"bufferView\":" + std::to_string(index) +
                 ",\"componentType\":5125,\"count\":" + std::to_string(mesh.indices.size()) + ",\"type\":\"SCALAR\"}";

    // The "fallback" flag marks buffer 1 as having no data of its own. Buffer 0's length is taken
    // before WriteGlb pads the chunk, which glTF permits to be up to 3 bytes longer than the
    // buffer.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"extensionsUsed\":[\"EXT_meshopt_compression\"],"
        "\"extensionsRequired\":[\"EXT_meshopt_compression\"],\"buffers\":[{\"byteLength\":" +
        std::to_string(bin.size()) + "},{\"byteLength\":" + std::to_string(decodedBytes) +
        ",\"extensions\":{\"EXT_meshopt_compression\":{\"fallback\":true}}}],\"bufferViews\":[" + views +
        "],\"accessors\":[" + accessors + "],\"meshes\":[{\"primitives\":[{\"attributes\":{" + attributes +
        "},\"indices\":" + std::to_string(index) +
        "}]}],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}],\"scene\":0}";
    return siteview::testing::WriteGlb(json, std::move(bin));
}

// Copies one float array into the mesh and returns the attribute's unique id, which the glTF
// extension refers to, rather than its index in the mesh. The mesh's point count must be set
// beforehand, since it sizes the storage and ends the copy loop; values must hold that many times
// components floats.
int AddDracoAttribute(draco::Mesh& mesh, draco::GeometryAttribute::Type type, const std::vector<float>& values,
                      int components) {
    draco::GeometryAttribute attribute;
    attribute.Init(type, nullptr, static_cast<uint8_t>(components), draco::DT_FLOAT32, false,
                   static_cast<int64_t>(sizeof(float)) * components, 0);
    // The true asks for an identity mapping: point i uses value i, so vertices need no separate
    // mapping table.
    const int id = mesh.AddAttribute(attribute, true, mesh.num_points());
    for (uint32_t i = 0; i < mesh.num_points(); ++i) {
        // Passes the address of a vertex's first float, and the stride set above tells how much to
        // copy: with 3 components, vertex 2 starts at values[6].
        mesh.attribute(id)->SetAttributeValue(draco::AttributeValueIndex(i),
                                              &values[i * static_cast<uint32_t>(components)]);
    }
    return static_cast<int>(mesh.attribute(id)->unique_id());
}

// A positionBits of 0 leaves positions unquantised. With 16 bits the height field, 28 units wide
// (224 / 8), gets steps of about 28 / 65535 = 0.0004, far finer than its 1/64 = 0.0156 grid.
std::vector<uint8_t> DracoGlb(const GeneratedMesh& source, int positionBits) {
    draco::Mesh mesh;
    mesh.set_num_points(static_cast<uint32_t>(source.VertexCount()));
    std::string ids = "\"POSITION\":" +
                      std::to_string(AddDracoAttribute(mesh, draco::GeometryAttribute::POSITION, source.positions, 3));
    if (!source.normals.empty())
        ids += ",\"NORMAL\":" +
               std::to_string(AddDracoAttribute(mesh, draco::GeometryAttribute::NORMAL, source.normals, 3));
    if (!source.uv.empty())
        ids += ",\"TEXCOORD_0\":" +
               std::to_string(AddDracoAttribute(mesh, draco::GeometryAttribute::TEX_COORD, source.uv, 2));
    // Takes indices in threes, so their number must be a multiple of 3.
    for (size_t i = 0; i < source.indices.size(); i += 3) {
        mesh.AddFace({draco::PointIndex(source.indices[i]), draco::PointIndex(source.indices[i + 1]),
                      draco::PointIndex(source.indices[i + 2])});
    }
    draco::Encoder encoder;
    if (positionBits > 0) encoder.SetAttributeQuantization(draco::GeometryAttribute::POSITION, positionBits);
    draco::EncoderBuffer encoded;
    // A failed encoding ends the program with status 1 before this .glb is written; files finished
    // earlier stay in the folder.
    if (!encoder.EncodeMeshToBuffer(mesh, &encoded).ok()) {
        std::fprintf(stderr, "the Draco encoder failed\n");
        std::exit(1);
    }
    std::vector<uint8_t> bin(encoded.data(), encoded.data() + encoded.size());

    const size_t count = source.VertexCount();
    // These accessors name no buffer view, because their data comes out of the Draco stream; they
    // state the type and count that a reader should expect.
    std::string accessors = "{\"componentType\":5126,\"count\":" + std::to_string(count) + ",\"type\":\"VEC3\"," +
                            siteview::testing::PositionBounds(source) + "}";
    std::string attributes = "\"POSITION\":0";
    // Position has accessor 0, so the rest count from 1. The indices take whatever is left: 3 for
    // the box, 1 for the height field.
    int next = 1;
    if (!source.normals.empty()) {
        accessors += ",{\"componentType\":5126,\"count\":" + std::to_string(count) + ",\"type\":\"VEC3\"}";
        attributes += ",\"NORMAL\":" + std::to_string(next++);
    }
    if (!source.uv.empty()) {
        accessors += ",{\"componentType\":5126,\"count\":" + std::to_string(count) + ",\"type\":\"VEC2\"}";
        attributes += ",\"TEXCOORD_0\":" + std::to_string(next++);
    }
    accessors +=
        ",{\"componentType\":5125,\"count\":" + std::to_string(source.indices.size()) + ",\"type\":\"SCALAR\"}";
    // Two attribute maps are written: the primitive's own gives accessor numbers, the extension's
    // gives Draco unique ids. They must name the same attributes, though their numbers need not
    // match.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"extensionsUsed\":[\"KHR_draco_mesh_compression\"],"
        "\"extensionsRequired\":[\"KHR_draco_mesh_compression\"],\"buffers\":[{\"byteLength\":" +
        std::to_string(bin.size()) + "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(bin.size()) +
        "}],\"accessors\":[" + accessors + "],\"meshes\":[{\"primitives\":[{\"attributes\":{" + attributes +
        "},\"indices\":" + std::to_string(next) +
        ",\"extensions\":{\"KHR_draco_mesh_compression\":{\"bufferView\":0,\"attributes\":{" + ids +
        "}}}}]}],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}],\"scene\":0}";
    return siteview::testing::WriteGlb(json, std::move(bin));
}

}  // namespace

// Returns 2 when the folder argument is missing or extra arguments are given, apart from the 1 of
// a failed encoding.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Makes missing parent folders too and accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    const GeneratedMesh box = siteview::testing::MakeBoxMesh();
    const GeneratedMesh field = siteview::testing::MakeHeightField(HEIGHT_FIELD_CELLS);
    WriteFile(folder / "box-meshopt.glb", MeshoptGlb(box));
    WriteFile(folder / "box-draco.glb", DracoGlb(box, 0));
    WriteFile(folder / "field-meshopt.glb", MeshoptGlb(field));
    WriteFile(folder / "field-draco.glb", DracoGlb(field, 16));
    return 0;
}
