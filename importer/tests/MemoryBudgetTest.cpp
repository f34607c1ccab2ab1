// Tests of the import's memory budget: what it counts (decoded buffers,
// pictures, built meshes, each shared one once), where it refuses, and the
// scaling of pictures to the texture size.
#include <gtest/gtest.h>

#include "engine/graphics/Texture.h"
#include "importer/FileLoader.h"
#include "importer/ImportError.h"
#include "importer/MemoryBudget.h"
#include "importer/ModelReader.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

using testing::GltfFixture;

// Reads small models under chosen limits and compares the peak byte count, or the refusal message,
// with sums worked out by hand. Tests set the budget or texture size on the fixture's shared
// request, then call Read for the data or Failure for the message. The budget is probed at the
// exact sum and one byte below it, so a resource counted twice or left out shows up at once.
// Uniform supplies single-colour RGBA pictures, whose pixels are known even after scaling. The
// last test drives MemoryBudget directly, without a model.
std::vector<uint8_t> Uniform(int width, int height, std::array<uint8_t, 4> rgba) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    return pixels;
}

class MemoryBudgetTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;
    ModelRequest request;

    // The loader is rooted in the temporary folder, so the image and buffer names in a test's JSON
    // refer to files written there.
    MemoryBudgetTest() {
        request.loader = std::make_shared<FileLoader>(folder.Path());
        request.fileName = "model.gltf";
        request.parallel = false;
    }

    // Overwrites model.gltf on each call and uses request as it stands, so limits set by a test
    // stay in force for its later reads.
    std::shared_ptr<ModelData> Read(const std::string& json) {
        folder.Write("model.gltf", json);
        return ReadModel(request);
    }

    // An empty result means the model loaded. Only ImportError is caught; an exception of another
    // type fails the test.
    std::string Failure(const std::string& json) {
        try {
            Read(json);
        } catch (const ImportError& failure) {
            return failure.what();
        }
        return "";
    }
};

std::string OverBudget(uint64_t bytes) {
    return "it needs more than its memory budget of " + std::to_string(bytes) + " bytes";
}

TEST_F(MemoryBudgetTest, DecodesImagesOfTheSameBytesOnceAndCountsThemOnce) {
    const std::vector<uint8_t> png = testing::EncodePng(64, 64, Uniform(64, 64, {10, 20, 30, 255}));
    folder.Write("big.png", png);
    GltfFixture fixture;
    const int view = fixture.View(png);
    // Sixteen images: fifteen name the file, one holds the same bytes in a buffer view.
    std::string images, textures, materials;
    for (int i = 0; i < 16; ++i) {
        const std::string comma = i ? "," : "";
        // The last image reaches the same PNG bytes by another route, so sharing must go by
        // content and not by file name.
        images += comma + (i == 15 ? "{\"bufferView\":" + std::to_string(view) + ",\"mimeType\":\"image/png\"}"
                                   : std::string("{\"uri\":\"big.png\"}"));
        textures += comma + "{\"source\":" + std::to_string(i) + "}";
        materials += comma + "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":" + std::to_string(i) + "}}}";
    }
    const std::string json = fixture.Document("\"images\":[" + images + "],\"textures\":[" + textures +
                                                  "],\"materials\":[" + materials + "]",
                                              testing::DataUri("application/octet-stream", fixture.bin));
    // Four bytes a pixel: 64 * 64 * 4 = 16384. Counting the sixteen images separately would add 15
    // * 16384 = 245760 bytes to the peak.
    const uint64_t picture = 64 * 64 * 4;
    const uint64_t buffer = fixture.bin.size();

    const auto data = Read(json);
    ASSERT_EQ(data->textures.size(), 16u);
    // Compares the shared pointers, so all sixteen must be one texture object and not equal
    // copies.
    for (const auto& texture : data->textures) EXPECT_EQ(texture, data->textures[0]);
    EXPECT_EQ(data->peakDecodedBytes, buffer + picture);

    // The budget is inclusive: exactly the needed sum loads, and one byte less is refused.
    request.memoryBudgetBytes = buffer + picture;
    EXPECT_EQ(Failure(json), "");
    request.memoryBudgetBytes = buffer + picture - 1;
    EXPECT_EQ(Failure(json), OverBudget(buffer + picture - 1));
}

TEST_F(MemoryBudgetTest, ScalesPicturesDownToTheTextureSizeAndCountsTheFullDecode) {
    folder.Write("wide.png", testing::EncodePng(64, 30, Uniform(64, 30, {200, 100, 50, 255})));
    request.maxTextureSize = 16;
    const auto data = Read(
        "{\"asset\":{\"version\":\"2.0\"},\"images\":[{\"uri\":\"wide.png\"}],\"textures\":[{\"source\":0}],"
        "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}]}");
    ASSERT_NE(data->textures[0], nullptr);
    const Texture& texture = *data->textures[0];
    EXPECT_EQ(texture.Width(), 16);
    EXPECT_EQ(texture.Height(), 8);  // 30, 15, then 8: an odd side rounds up
    // The source has one colour, so blending neighbouring pixels can't change it, and any other
    // value would come from outside the picture.
    EXPECT_EQ(texture.Pixels(), Uniform(16, 8, {200, 100, 50, 255}));
    // The peak is the full 64 * 30 * 4 = 7680 bytes, not the 16 * 8 * 4 = 512 that remain after
    // scaling.
    EXPECT_EQ(data->peakDecodedBytes, 64u * 30 * 4);
}

TEST_F(MemoryBudgetTest, CountsBuffersOnceAndMeshesAndRefusesPastTheBudget) {
    GltfFixture fixture;
    fixture.Data(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, 3, "VEC3");
    const uint64_t buffer = fixture.bin.size();
    // The file gives neither normals nor indices, yet both are counted, because the built mesh
    // holds them.
    const uint64_t mesh = 3 * sizeof(Vec3) * 2 + 3 * sizeof(uint32_t);  // positions, normals, one triangle
    const std::string mesh0 = "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}]";
    folder.Write("data.bin", std::string(fixture.bin.begin(), fixture.bin.end()));
    std::string twoBuffers = fixture.Document(mesh0, "data.bin");
    const std::string secondBuffer = ",{\"byteLength\":" + std::to_string(buffer) + ",\"uri\":\"data.bin\"}]";
    // Inserts the second entry at the first closing bracket of the document, so it depends on the
    // buffers array closing before any other array.
    twoBuffers.replace(twoBuffers.find("]"), 1, secondBuffer);
    const std::string dataUri = fixture.Document(mesh0, testing::DataUri("application/octet-stream", fixture.bin));

    // json is a reference, so the strings it names must outlive the list of cases.
    struct Case {
        const char* name;
        const std::string& json;
        uint64_t budget;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"a file named by two buffers, read once", twoBuffers, buffer + mesh, true},
        {"the meshes pass the budget", twoBuffers, buffer + mesh - 1, false},
        {"a data URI and its meshes", dataUri, buffer + mesh + 2, true},
        {"a data URI whose decoding would pass the budget", dataUri, buffer - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        request.memoryBudgetBytes = c.budget;
        EXPECT_EQ(Failure(c.json), c.loads ? "" : OverBudget(c.budget));
    }
    request.memoryBudgetBytes = MemoryBudget::DEFAULT_BYTES;
    // Two buffers name data.bin, yet its bytes appear once in the peak.
    EXPECT_EQ(Read(twoBuffers)->peakDecodedBytes, buffer + mesh);
}

TEST(MemoryBudget, ChargesUpToItsLimitAndNotPastIt) {
    MemoryBudget budget(100);
    budget.Charge(60);
    EXPECT_THROW(budget.Charge(41), MemoryBudgetExceeded);
    // 60 + UINT64_MAX wraps round to 59 in 64 bits, so a check that simply added and compared
    // would let this through.
    EXPECT_THROW(budget.Charge(UINT64_MAX), MemoryBudgetExceeded);
    // Fits only if the two refused charges left the count at 60; it then stands exactly at the
    // limit of 100.
    budget.Charge(40);
    budget.Release(70);
    EXPECT_EQ(budget.Used(), 30u);
    // Releasing 70 lowers the use to 30 but leaves the peak at its highest value.
    EXPECT_EQ(budget.Peak(), 100u);
}

}  // namespace
}  // namespace siteview
