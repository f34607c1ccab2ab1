// Tests of the reading stage on its own: the base64 decoder, data URIs that
// do not decode or do not hold what they declare, accessor decoding (strides,
// normalised integers, sparse substitutions), the full material, tangents in
// the engine's handedness, and the JSON depth bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "importer/Base64.h"
#include "importer/DataUri.h"
#include "importer/FileLoader.h"
#include "importer/ImportError.h"
#include "importer/ModelReader.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

using testing::GltfFixture;

// Checks the reading stage from its smallest part upwards: base64 text, then data URIs, then whole
// models. Decode joins the decoder's two steps, sizing the output from the text first and then
// filling it, and gives nullopt when either step refuses. The model tests write JSON to a
// temporary folder and look either at the ModelData that Read returns or at the message that
// Failure catches. Expected positions, rotations and tangents are in the engine's handedness,
// where x is the negative of glTF's x.
std::optional<std::vector<uint8_t>> Decode(std::string_view text) {
    const std::optional<size_t> size = Base64DecodedSize(text);
    if (!size) return std::nullopt;
    std::vector<uint8_t> bytes(*size);
    if (!DecodeBase64(text, bytes.data())) return std::nullopt;
    return bytes;
}

TEST(Base64Test, DecodesEveryLengthPaddedOrNot) {
    std::vector<uint8_t> bytes;
    // bytes holds exactly length bytes at each check and grows by one afterwards, so the loop
    // starts with empty input and meets each remainder modulo 3, hence zero, one and two padding
    // characters.
    for (int length = 0; length < 40; ++length) {
        SCOPED_TRACE(length);
        const std::string padded = testing::Base64(bytes);
        std::string unpadded = padded;
        while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
        EXPECT_EQ(Decode(padded), bytes);
        EXPECT_EQ(Decode(unpadded), bytes);
        bytes.push_back(static_cast<uint8_t>(length * 37 + 11));
    }
    // '-' is 62 and '_' is 63, so the bits 111110 111111 111110 111111 regroup into FB FF BF.
    EXPECT_EQ(Decode("-_-_"), (std::vector<uint8_t>{0xFB, 0xFF, 0xBF}));  // the URL-safe alphabet
}

TEST(Base64Test, RefusesBadPaddingAndCharacters) {
    // Padding may be left out but not miscounted: QQ needs two signs, and the complete group QUJD
    // takes none. One character left over, as in Q or QUJDR, carries 6 bits and can't make a byte.
    // A line break is refused too, and \xC3 is negative where char is signed, so it must not be
    // used as a table index as it stands.
    for (const char* text : {"QQ=", "QUJD=", "Q===", "QQ===", "Q", "QUJDR", "QU!D", "QU=D", "QUJD\n", "QUJ\xC3"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Decode(text), std::nullopt);
    }
}

TEST(DataUriTest, DecodesLongPayloadsInChunksOnSeveralThreads) {
    // 7 MiB becomes 9786712 base64 characters. With chunks of 4 Mi characters, the size used for
    // chunkEnd below, that is two full chunks and a partial third.
    std::vector<uint8_t> bytes(7u << 20);
    // The multiplication runs before the shift and scatters the values, so a chunk decoded to the
    // wrong place would not match.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    const std::string header = "data:application/octet-stream;base64,";
    const std::string uri = header + testing::Base64(bytes);
    const std::optional<LoadedBytes> decoded = DecodeDataUri(uri, 4);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), decoded->data(), decoded->data() + decoded->size()));

    // Padding at the end of a chunk that is not the last, and a bad character deep inside.
    const size_t chunkEnd = header.size() + (size_t{4} << 20);
    // The first position puts == in the last two characters of the first chunk. That would be
    // valid padding if the chunk stood alone, so only the final chunk may accept it. The second
    // puts a bad character well inside the second chunk, whose failure must reach the overall
    // result.
    for (const size_t at : {chunkEnd - 2, chunkEnd + 5000}) {
        std::string broken = uri;
        broken.replace(at, 2, at < chunkEnd ? "==" : "!A");
        EXPECT_FALSE(DecodeDataUri(broken, 4)) << at;
    }
}

class ModelReaderTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;

    std::shared_ptr<ModelData> Read(const std::string& json) {
        return testing::ReadGltfText(folder, json);
    }

    // Returns the message of the refusal, or an empty string when the model loads. Exceptions
    // other than ImportError pass through and fail the test.
    std::string Failure(const std::string& json) {
        try {
            Read(json);
        } catch (const ImportError& failure) {
            return failure.what();
        }
        return "";
    }
};

TEST_F(ModelReaderTest, RefusesBuffersThatDoNotHoldWhatTheyDeclare) {
    // Stops right after byteLength's colon, so each case supplies the number and the rest of the
    // buffer's members, and the test adds the closing brackets.
    const std::string header = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":";
    struct Case {
        const char* name;
        std::string buffer;
        std::string message;
    };
    // Each payload that decodes gives three bytes: QUJD is ABC, and %42 is B, so A%42C is ABC too.
    // The declared length is compared with what was really decoded, so the huge one is reported as
    // a mismatch.
    const std::vector<Case> cases = {
        {"bad padding", "3,\"uri\":\"data:application/octet-stream;base64,QUJD=\"", "a data URI that does not decode"},
        {"bad character", "3,\"uri\":\"data:application/octet-stream;base64,QU*D\"",
         "a data URI that does not decode"},
        {"huge declared length", "1000000000000,\"uri\":\"data:application/octet-stream;base64,QUJD\"",
         "buffer 0 holds 3 bytes, fewer than its byteLength of 1000000000000"},
        {"short percent-encoded text", "4,\"uri\":\"data:,A%42C\"", "buffer 0 holds 3 bytes, fewer than its byteLength of 4"},
        {"negative length", "-4,\"uri\":\"data:,ABC\"", "buffer 0 has a byteLength that is not a non-negative integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Failure(header + c.buffer + "}]}"), c.message);
    }
    // The same percent-encoded text with a length of 3 loads, which shows that the case above
    // fails for its length and not for its encoding.
    EXPECT_EQ(Failure(header + "3,\"uri\":\"data:,A%42C\"}]}"), "");
    EXPECT_EQ(Failure("{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"uri\":\"data:,ABC\"}]}"),
              "buffer 0 has no byteLength");
}

TEST_F(ModelReaderTest, RefusesBinaryFilesWhoseJsonChunkLies) {
    std::vector<uint8_t> glb = testing::PackGlb("{\"asset\":{\"version\":\"2.0\"}}", {});
    // The file header takes 12 bytes, and the chunk length follows in little-endian order, so this
    // changes its low byte. 0xF0 makes the length at least 240, while the JSON text is only 27
    // characters.
    glb[12] = 0xF0;  // the JSON chunk's length, now past the end
    folder.Write("model.glb", glb);
    ModelRequest request;
    request.loader = std::make_shared<FileLoader>(folder.Path());
    request.fileName = "model.glb";
    try {
        ReadModel(request);
        ADD_FAILURE() << "the file was read";
    } catch (const ImportError& failure) {
        EXPECT_EQ(std::string(failure.what()), "a binary glTF chunk runs past the end of the file");
    }
}

// Positions as normalised shorts in a strided view (a quantised mesh), two of
// them replaced by sparse values of the same type, tightly packed.
TEST_F(ModelReaderTest, DecodesStridedNormalisedAndSparseAccessors) {
    GltfFixture fixture;
    // x, y, z and a pad short per vertex: an 8-byte stride.
    const std::vector<int16_t> shorts = {32767, 0, 0, 0, 0, -32767, 0, 0, -32768, 16384, 32767, 0};
    const int positions = fixture.View(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(shorts.data()), shorts.size() * sizeof(int16_t)), 8);
    // Index 2 comes before 0, so each value must go to the index at the same place in the list:
    // vertex 2 receives (1, 0, 0) and vertex 0 receives (0, 1, 0), both before x is mirrored.
    const int sparseIndices = fixture.View(std::vector<uint8_t>{2, 0});
    // Six bytes for each value with no padding short, so the 8-byte stride of the base view must
    // not be applied here.
    const int sparseValues = fixture.View(std::vector<int16_t>{32767, 0, 0, 0, 32767, 0});
    fixture.Accessor(positions, 5122, 3, "VEC3",
                     "\"normalized\":true,\"sparse\":{\"count\":2,\"indices\":{\"bufferView\":" +
                         std::to_string(sparseIndices) + ",\"componentType\":5121},\"values\":{\"bufferView\":" +
                         std::to_string(sparseValues) + "}}");
    // Reads the same view without the substitution. Its vertices must be the original ones, so
    // replacing values for the first accessor may not alter the shared bytes.
    fixture.Accessor(positions, 5122, 3, "VEC3", "\"normalized\":true");
    const std::string uri = testing::DataUri("application/octet-stream", fixture.bin);
    const auto data = Read(fixture.Document(
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}},{\"attributes\":{\"POSITION\":1}}]}]", uri));
    ASSERT_EQ(data->meshes.size(), 1u);
    ASSERT_EQ(data->meshes[0].primitives.size(), 2u);
    // The engine's x is glTF's -x.
    const std::vector<Vec3> sparse = {{-0.0f, 1, 0}, {-0.0f, -1, 0}, {-1, 0, 0}};
    // In the last vertex -32768 is clamped to -1 and then mirrored to 1, and 16384 / 32767 stays
    // as it is because only x changes sign. -0.0f is what negating a zero x gives.
    const std::vector<Vec3> dense = {{-1, 0, 0}, {-0.0f, -1, 0}, {1, 16384 / 32767.0f, 1}};
    EXPECT_EQ(data->meshes[0].primitives[0].mesh->Vertices(), sparse);
    EXPECT_EQ(data->meshes[0].primitives[1].mesh->Vertices(), dense);
}

TEST_F(ModelReaderTest, ReadsTheWholeMaterialAndMirrorsTangents) {
    GltfFixture fixture;
    fixture.Data(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, 3, "VEC3");
    // Three tangents along x, y and z, with w of 1, -1 and 1, so the mirroring of x and the change
    // of sign in w can be checked apart.
    fixture.Data(std::vector<float>{1, 0, 0, 1, 0, 1, 0, -1, 0, 0, 1, 1}, 5126, 4, "VEC4");
    const std::string members =
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TANGENT\":1},\"material\":0}]}],"
        "\"materials\":[{\"pbrMetallicRoughness\":{\"metallicFactor\":0.25,\"roughnessFactor\":7,"
        "\"metallicRoughnessTexture\":{\"index\":1,\"texCoord\":1}},"
        "\"normalTexture\":{\"index\":0,\"scale\":0.5,\"extensions\":{\"KHR_texture_transform\":"
        "{\"offset\":[0.5,0.25],\"rotation\":1.5,\"scale\":[2,3],\"texCoord\":2}}},"
        "\"occlusionTexture\":{\"index\":1,\"strength\":-1},"
        "\"emissiveTexture\":{\"index\":0},\"emissiveFactor\":[1,0.5,2],"
        "\"extensions\":{\"KHR_materials_emissive_strength\":{\"emissiveStrength\":4}}}],"
        "\"textures\":[{\"source\":1},{\"source\":0}],\"images\":[{\"uri\":\"a.png\"},{\"uri\":\"b.png\"}]";
    folder.Write("a.png", testing::EncodePng(1, 1, {1, 2, 3, 4}));
    folder.Write("b.png", testing::EncodePng(1, 1, {5, 6, 7, 8}));
    const auto data = Read(fixture.Document(members, testing::DataUri("application/octet-stream", fixture.bin)));

    ASSERT_EQ(data->materials.size(), 1u);
    const ModelMaterial& material = data->materials[0];
    EXPECT_EQ(material.metallic, 0.25f);
    EXPECT_EQ(material.roughness, 1.0f);  // clamped
    // The textures list its images crosswise: texture 0 shows image 1 and texture 1 shows image 0.
    // A reader that stored the texture's index in place of the image's would fail here.
    EXPECT_EQ(material.metallicRoughnessTexture.image, 0);
    EXPECT_EQ(material.metallicRoughnessTexture.texCoord, 1);
    EXPECT_EQ(material.normalTexture.image, 1);
    EXPECT_EQ(material.normalTexture.texCoord, 2);  // the transform's set wins
    EXPECT_EQ(material.normalTexture.offset, Vec2(0.5f, 0.25f));
    EXPECT_EQ(material.normalTexture.rotation, 1.5f);
    EXPECT_EQ(material.normalTexture.scale, Vec2(2, 3));
    EXPECT_EQ(material.normalScale, 0.5f);
    EXPECT_EQ(material.occlusionTexture.image, 0);
    EXPECT_EQ(material.occlusionStrength, 0.0f);  // clamped
    EXPECT_EQ(material.emissiveTexture.image, 1);
    // Blue is clamped from 2 to 1. At this stage the strength is kept in a field of its own and is
    // not yet multiplied into the colour.
    EXPECT_EQ(material.emissive, Vec3(1, 0.5f, 1));
    EXPECT_EQ(material.emissiveStrength, 4.0f);
    // -1 marks a map the material doesn't have.
    EXPECT_EQ(material.baseColorTexture.image, -1);
    // Every image a material shows is decoded.
    ASSERT_EQ(data->textures.size(), 2u);
    EXPECT_NE(data->textures[0], nullptr);
    EXPECT_NE(data->textures[1], nullptr);

    const std::vector<Vec4>& tangents = data->meshes[0].primitives[0].mesh->Tangents();
    ASSERT_EQ(tangents.size(), 3u);
    // Mirroring x negates the x component and also reverses handedness, so w changes sign on every
    // tangent: (1, 0, 0, 1) becomes (-1, 0, 0, -1), while (0, 1, 0, -1) keeps its direction and
    // gets w = 1.
    EXPECT_EQ(tangents[0].x, -1.0f);
    EXPECT_EQ(tangents[0].w, -1.0f);
    EXPECT_EQ(tangents[1].y, 1.0f);
    EXPECT_EQ(tangents[1].w, 1.0f);
    EXPECT_EQ(tangents[2].z, 1.0f);
    EXPECT_EQ(tangents[2].w, -1.0f);
}

// Meshes and lists the model cannot draw or does not need load without them.
TEST_F(ModelReaderTest, LoadsMeshesWithoutDrawablePrimitivesAndListsOfTheWrongKind) {
    // Objects and a number stand where lists belong. The first two meshes have no list of
    // primitives at all; the third has three entries, namely an array, an empty object and one
    // whose attributes are an array.
    const auto data = Read(
        "{\"asset\":{\"version\":\"2.0\"},\"samplers\":{},\"cameras\":7,\"meshes\":[{},{\"primitives\":{}},"
        "{\"primitives\":[[],{},{\"attributes\":[],\"targets\":{}}]}]}");
    // Meshes with nothing to draw keep their place in the list, so the position of each mesh still
    // matches its index in the file.
    ASSERT_EQ(data->meshes.size(), 3u);
    for (const ModelMesh& mesh : data->meshes) EXPECT_TRUE(mesh.primitives.empty());
    // Only the three entries of the third mesh are counted, and they share a single warning.
    EXPECT_EQ(data->warnings, std::vector<std::string>{"3 primitives without usable positions are not drawn"});
}

// Placements of the right length with numbers are mirrored into the engine's
// handedness; any other keeps the default, a longer list included.
TEST_F(ModelReaderTest, UsesOnlyNodePlacementsOfTheRightLength) {
    const auto data = Read(
        "{\"asset\":{\"version\":\"2.0\"},\"nodes\":["
        "{\"translation\":[1,2,3],\"rotation\":[0,0.6,0,0.8],\"scale\":[2,3,4]},"
        "{\"translation\":[1,2,3,4],\"rotation\":[0,0.6,0,0.8,0],\"scale\":[2,3]},"
        "{\"translation\":[1,\"2\",3],\"rotation\":{},\"scale\":[2,3,4,5,6,7]}]}");
    ASSERT_EQ(data->nodes.size(), 3u);
    const ModelNode& placed = data->nodes[0];
    EXPECT_EQ(placed.position, Vec3(-1, 2, 3));
    // Mirroring x reverses a turn about y, so 0.6 becomes -0.6 while w is kept. The scale has no
    // direction and stays unchanged.
    EXPECT_NEAR(placed.rotation.y, -0.6f, 1e-6f);
    EXPECT_NEAR(placed.rotation.w, 0.8f, 1e-6f);
    EXPECT_EQ(placed.scale, Vec3(2, 3, 4));
    // Node 1 has lists one too long or too short. Node 2 has a string among its numbers, an object
    // for a rotation and a scale of six. None of them may be used in part, so all the defaults
    // remain.
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(data->nodes[i].position, Vec3());
        EXPECT_EQ(data->nodes[i].rotation, Quat());
        EXPECT_EQ(data->nodes[i].scale, Vec3::One());
    }
}

TEST_F(ModelReaderTest, BoundsTheJsonDepthExactly) {
    // The root object is level 1 and each bracket adds another, so nested(64) wraps the 1 in 63
    // arrays. That is the deepest document accepted, and one more array is refused.
    auto nested = [](int levels) {
        std::string extras = "1";
        for (int i = 1; i < levels; ++i) extras = "[" + extras + "]";
        return "{\"asset\":{\"version\":\"2.0\"},\"extras\":" + extras + "}";
    };
    EXPECT_EQ(Failure(nested(64)), "");
    EXPECT_EQ(Failure(nested(65)), "the JSON is nested deeper than 64 levels");
}

}  // namespace
}  // namespace siteview
