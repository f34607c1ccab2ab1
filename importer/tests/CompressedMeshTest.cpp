// Tests of compressed meshes: the checked-in meshopt and Draco files (made by
// testing/CompressedMeshGenerator) decode to the triangles of their
// uncompressed originals, and compressed data that lies or is broken fails
// with one line naming the view or primitive.
#include <gtest/gtest.h>
#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>

#include "importer/FileLoader.h"
#include "importer/ImportError.h"
#include "importer/ModelReader.h"
#include "importer/tests/ImportTestSupport.h"
#include "testing/GeneratedMeshes.h"

namespace siteview {
namespace {

// Loads GLB files through FileLoader and ReadModel and checks what comes out. For good data, a
// plain GLB written to the fixture's temporary folder and a stored compressed one are both read,
// and their meshes are reduced to a form that ignores vertex order. For bad data, a stored file
// has its JSON edited, or a small GLB is built by hand, and the exact text of the ImportError is
// compared. A repeated write to the same name replaces the earlier file, so each case reads its
// file before the next one is written.
const std::filesystem::path DATA = SITEVIEW_IMPORTER_TEST_DATA_DIR;

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty vector
// rather than an error, so callers that index into the result need the file to exist.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each corner rounded to 1/256 (far above the files' quantisation error and
// far below the geometry's spacing), each triangle turned to start at its
// least corner with its winding kept, and the triangles sorted: two meshes
// with the same triangles compare equal however their vertices are ordered.
using Corner = std::array<long, 8>;
using Triangle = std::array<Corner, 3>;

// A corner holds the position in slots 0 to 2, the uv in 3 and 4 and the normal in 5 to 7. Slots
// without data stay 0, so a mesh that lost its uvs still differs from one with non-zero uvs. With
// withNormals false, differences in the normals go unnoticed.
std::vector<Triangle> CanonicalTriangles(const Mesh& mesh, bool withNormals) {
    // Values become whole numbers of 1/256: 0.5 gives 128, and 0.501 gives 128.256, which rounds
    // to 128 as well.
    auto round = [](float value) { return std::lround(value * 256); };
    auto corner = [&](uint32_t index) {
        Corner c{};
        const Vec3 p = mesh.Vertices()[index];
        c[0] = round(p.x), c[1] = round(p.y), c[2] = round(p.z);
        if (!mesh.Uv().empty()) c[3] = round(mesh.Uv()[index].x), c[4] = round(mesh.Uv()[index].y);
        if (withNormals) {
            const Vec3 n = mesh.Normals()[index];
            c[5] = round(n.x), c[6] = round(n.y), c[7] = round(n.z);
        }
        return c;
    };
    std::vector<Triangle> triangles;
    const std::vector<uint32_t>& indices = mesh.Triangles();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Triangle t = {corner(indices[i]), corner(indices[i + 1]), corner(indices[i + 2])};
        // Rotating keeps the cyclic order: corners (C, A, B) become (A, B, C), while the flipped
        // triangle (C, B, A) becomes (A, C, B) and still compares as different. Swapping or
        // sorting the corners instead would hide reversed faces.
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triangles.push_back(t);
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

class CompressedMeshTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;

    // The root is a parameter because the tests read from two places: files they write themselves
    // and the checked-in data folder.
    std::shared_ptr<ModelData> Read(const std::string& fileName, const std::filesystem::path& root) {
        ModelRequest request;
        request.loader = std::make_shared<FileLoader>(root);
        request.fileName = fileName;
        request.parallel = false;
        return ReadModel(request);
    }

    // Gives the message of the ImportError, or an empty string when the file loads, so a fault
    // that slips through fails the comparison with the expected text. Any other exception passes
    // through and fails the test by itself.
    std::string Failure(const std::vector<uint8_t>& glb) {
        folder.Write("fault.glb", glb);
        try {
            Read("fault.glb", folder.Path());
        } catch (const ImportError& failure) {
            return failure.what();
        }
        return "";
    }
};

// The reference points into the model, so the caller must keep the ModelData alive in a variable
// while using it. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value.
const Mesh& OnlyMesh(const ModelData& data) {
    EXPECT_EQ(data.meshes.size(), 1u);
    EXPECT_EQ(data.meshes[0].primitives.size(), 1u);
    return *data.meshes[0].primitives[0].mesh;
}

TEST_F(CompressedMeshTest, DecodesToTheTrianglesOfTheUncompressedOriginal) {
    struct Case {
        const char* file;
        testing::GeneratedMesh original;
        bool withNormals;
    };
    // The height fields are compared without normals, so for them only positions, uvs and winding
    // count.
    const std::vector<Case> cases = {
        {"box-meshopt.glb", testing::MakeBoxMesh(), true},
        {"box-draco.glb", testing::MakeBoxMesh(), true},
        {"field-meshopt.glb", testing::MakeHeightField(224), false},
        {"field-draco.glb", testing::MakeHeightField(224), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        folder.Write("plain.glb", testing::PlainGlb(c.original));
        const auto plain = Read("plain.glb", folder.Path());
        const auto compressed = Read(c.file, DATA);
        const Mesh& expected = OnlyMesh(*plain);
        const Mesh& decoded = OnlyMesh(*compressed);
        // Compares against the generated source and not the plain file, so triangles dropped from
        // both files alike would still be noticed.
        EXPECT_EQ(decoded.TriangleCount(), c.original.indices.size() / 3);
        EXPECT_EQ(CanonicalTriangles(decoded, c.withNormals), CanonicalTriangles(expected, c.withNormals));
    }
}

// The file with one replacement made in its JSON.
std::vector<uint8_t> Edited(const std::string& file, const std::string& from, const std::string& to) {
    // A GLB starts with a 12-byte header, then an 8-byte chunk header whose first four bytes give
    // the JSON length, so the JSON text begins at byte 20.
    const std::vector<uint8_t> glb = ReadFile(DATA / file);
    // The length is little-endian. The top byte is widened to unsigned first, because a byte of
    // 128 or more shifted by 24 would not fit in a signed int.
    const uint32_t jsonLength = glb[12] | glb[13] << 8 | glb[14] << 16 | static_cast<uint32_t>(glb[15]) << 24;
    std::string json(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    // Finds the first match, so a text that occurs for several views changes the earliest one.
    // Text that is not found fails the test and leaves the JSON as it was.
    const size_t at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) json.replace(at, from.size(), to);
    // Skips the 8-byte header of the binary chunk after the JSON. WriteGlb then builds the
    // container anew, which is why the replacement may be longer or shorter than the text it
    // replaces.
    std::vector<uint8_t> bin(glb.begin() + 20 + jsonLength + 8, glb.end());
    return testing::WriteGlb(json, std::move(bin));
}

TEST_F(CompressedMeshTest, RefusesCompressedDataThatLiesOrIsBroken) {
    struct Case {
        const char* name;
        std::vector<uint8_t> glb;
        std::string message;
    };
    // The first view holds 24 positions of 12 bytes, 288 bytes once decoded, packed into 97. The
    // edits search for this exact text, so regenerating the box file with another compressed size
    // means updating it here.
    const std::string positions = "\"byteLength\":97,\"byteStride\":12,\"count\":24";
    // Each edit breaks one thing and keeps the rest consistent, so that the intended check is the
    // one that fires. A count of 23 decodes to 23 * 12 = 276 bytes instead of 288, whereas a
    // stride of 6 with a count of 48 still makes 288, leaving only the stride wrong.
    const std::vector<Case> cases = {
        {"a count that decodes short of the view",
         Edited("box-meshopt.glb", positions, "\"byteLength\":97,\"byteStride\":12,\"count\":23"),
         "buffer view 0 (EXT_meshopt_compression) decodes to 23 elements of 12 bytes, not to the view's byteLength of "
         "288"},
        {"compressed bytes cut short",
         Edited("box-meshopt.glb", positions, "\"byteLength\":40,\"byteStride\":12,\"count\":24"),
         "buffer view 0 (EXT_meshopt_compression) holds data that does not decode"},
        {"compressed bytes past the buffer",
         Edited("box-meshopt.glb", positions, "\"byteLength\":9700,\"byteStride\":12,\"count\":24"),
         "buffer view 0 (EXT_meshopt_compression) reaches past the end of buffer 0"},
        {"a stride the decoder does not take",
         Edited("box-meshopt.glb", positions, "\"byteLength\":97,\"byteStride\":6,\"count\":48"),
         "buffer view 0 (EXT_meshopt_compression) has a byteStride of 6, not a multiple of 4 up to 256"},
        {"indices that are not whole triangles",
         Edited("box-meshopt.glb", "\"count\":36,\"mode\":\"TRIANGLES\"", "\"count\":35,\"mode\":\"TRIANGLES\""),
         "buffer view 3 (EXT_meshopt_compression) has a count of 35 indices, not whole triangles"},
        {"an unknown filter",
         Edited("box-meshopt.glb", "\"mode\":\"ATTRIBUTES\"", "\"mode\":\"ATTRIBUTES\",\"filter\":\"WAVELET\""),
         "buffer view 0 (EXT_meshopt_compression) has the unknown filter WAVELET"},
        {"a Draco mesh cut short",
         Edited("box-draco.glb", "\"bufferViews\":[{\"buffer\":0,\"byteLength\":835}]",
                "\"bufferViews\":[{\"buffer\":0,\"byteLength\":400}]"),
         "mesh 0 primitive 0 (KHR_draco_mesh_compression) holds a mesh that does not decode"},
        {"a Draco attribute the mesh lacks", Edited("box-draco.glb", "\"TEXCOORD_0\":2}}}", "\"TEXCOORD_0\":7}}}"),
         "mesh 0 primitive 0 (KHR_draco_mesh_compression) has no attribute 7 for TEXCOORD_0"},
        {"a Draco view that does not exist",
         Edited("box-draco.glb", "{\"bufferView\":0,\"attributes\"", "{\"bufferView\":3,\"attributes\""),
         "mesh 0 primitive 0 (KHR_draco_mesh_compression) refers to buffer view 3, which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the whole message, so the wording and the view or primitive it names are part
        // of what is tested.
        EXPECT_EQ(Failure(c.glb), c.message);
    }
}

// A triangle whose positions are patched by a sparse accessor with two
// 16-bit indices, stored plainly or as an EXT_meshopt_compression index
// sequence over a fallback buffer that holds no data.
std::vector<uint8_t> SparseTriangleGlb(const std::vector<uint32_t>& sparseIndices, bool compressed) {
    std::vector<uint8_t> bin;
    // Three positions of 12 bytes take the first 36 bytes, which is the range buffer view 0
    // covers.
    testing::Append(bin, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
    // Two replacement positions, 24 bytes. With the indices {0, 2}, vertex 0 becomes (0, 0, 2) and
    // vertex 2 becomes (0, 3, 0), while vertex 1 stays (1, 0, 0).
    const size_t valuesOffset = testing::Append(bin, std::vector<float>{0, 0, 2, 0, 3, 0});
    std::string indexView;
    if (compressed) {
        // The 8 is the vertex count the size bound is worked out for, so indices must stay below
        // it; the tests go up to 7. The buffer starts at this upper bound and is then trimmed to
        // the bytes really written.
        std::vector<uint8_t> encoded(meshopt_encodeIndexSequenceBound(sparseIndices.size(), 8));
        encoded.resize(meshopt_encodeIndexSequence(encoded.data(), encoded.size(), sparseIndices.data(),
                                                   sparseIndices.size()));
        const size_t offset = testing::Append(bin, encoded);
        indexView = "{\"buffer\":1,\"byteLength\":4,\"extensions\":{\"EXT_meshopt_compression\":{\"buffer\":0,"
                    "\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" + std::to_string(encoded.size()) +
                    ",\"byteStride\":2,\"count\":2,\"mode\":\"INDICES\"}}}";
    } else {
        // Two 16-bit indices take 4 bytes, the same length the compressed view announces for its
        // decoded data.
        const std::vector<uint16_t> plain(sparseIndices.begin(), sparseIndices.end());
        indexView = "{\"buffer\":0,\"byteOffset\":" + std::to_string(testing::Append(bin, plain)) +
                    ",\"byteLength\":4}";
    }
    // Built last, because the first buffer's byteLength is the size of bin after every append. The
    // primitive has no indices, so its three vertices form the one triangle.
    const std::string json =
        "{\"asset\":{\"version\":\"2.0\"},\"extensionsUsed\":[\"EXT_meshopt_compression\"],"
        "\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "},{\"byteLength\":4}],"
        "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36},{\"buffer\":0,\"byteOffset\":" +
        std::to_string(valuesOffset) + ",\"byteLength\":24}," + indexView +
        "],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
        "\"min\":[0,0,0],\"max\":[1,3,2],\"sparse\":{\"count\":2,\"indices\":{\"bufferView\":2,"
        "\"componentType\":5123},\"values\":{\"bufferView\":1}}}],"
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],\"nodes\":[{\"mesh\":0}],"
        "\"scenes\":[{\"nodes\":[0]}],\"scene\":0}";
    return testing::WriteGlb(json, std::move(bin));
}

TEST_F(CompressedMeshTest, ChecksSparseIndicesOnceTheirViewIsDecoded) {
    folder.Write("plain.glb", SparseTriangleGlb({0, 2}, false));
    folder.Write("compressed.glb", SparseTriangleGlb({0, 2}, true));
    // Both models stay in variables because the mesh references taken below point into them.
    const auto plainModel = Read("plain.glb", folder.Path());
    const auto compressedModel = Read("compressed.glb", folder.Path());
    const Mesh& plain = OnlyMesh(*plainModel);
    const Mesh& decoded = OnlyMesh(*compressedModel);
    // An ASSERT, since the loop reads three vertices and would run past the end of a shorter list.
    ASSERT_EQ(decoded.Vertices().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(decoded.Vertices()[i].x, plain.Vertices()[i].x);
        EXPECT_EQ(decoded.Vertices()[i].y, plain.Vertices()[i].y);
        EXPECT_EQ(decoded.Vertices()[i].z, plain.Vertices()[i].z);
    }
    // Pins the patched value itself: if neither file were patched, the two would still agree, but
    // with a y of 1 here.
    EXPECT_EQ(decoded.Vertices()[2].y, 3.0f);

    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        // The index 7 fits both the 16-bit type and the encoder's range, so only the check against
        // the 3 elements can refuse it. Both storage forms must give the same message.
        EXPECT_EQ(Failure(SparseTriangleGlb({0, 7}, compressed)), "accessor 0 has a sparse index 7 outside its 3 elements");
    }
}

}  // namespace
}  // namespace siteview
