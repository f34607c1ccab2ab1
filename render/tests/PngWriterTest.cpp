// PngWriter: encoding in file order, round trips through the engine's
// decoder, and refused input.
#include "render/PngWriter.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "testing/TemporaryFolder.h"

namespace siteview {
namespace {

// A 3 x 2 picture, bottom row red-ish, top row blue-ish, with varied alpha.
const std::vector<uint8_t> PICTURE = {
    255, 0, 0, 255,  200, 10, 0, 128,  150, 20, 0, 0,     // row 0: bottom
    0, 0, 255, 255,  0, 10, 200, 64,   0, 20, 150, 255};  // row 1: top

// The alpha 0 pixel must come back as 150, 20, 0 too, so neither side may multiply colour by alpha
// or drop hidden colour.
TEST(PngWriter, RoundTripsThroughTheEngineDecoder) {
    const auto encoded = PngWriter::Encode(3, 2, PICTURE);
    ASSERT_TRUE(encoded.has_value());
    Texture texture(1, 1);
    ASSERT_TRUE(texture.LoadImage(*encoded));
    EXPECT_EQ(texture.Width(), 3);
    EXPECT_EQ(texture.Height(), 2);
    EXPECT_EQ(texture.Pixels(), PICTURE);
}

TEST(PngWriter, TheFileStartsWithTheTopRow) {
    const auto encoded = PngWriter::Encode(3, 2, PICTURE);
    ASSERT_TRUE(encoded.has_value());
    // Decoded with spng itself: a round trip through the engine's decoder would also pass if
    // neither side turned the rows over.
    spng_ctx* decoder = spng_ctx_new(0);
    ASSERT_EQ(spng_set_png_buffer(decoder, encoded->data(), encoded->size()), 0);
    std::vector<uint8_t> fileOrder(PICTURE.size());
    ASSERT_EQ(spng_decode_image(decoder, fileOrder.data(), fileOrder.size(), SPNG_FMT_RGBA8, 0), 0);
    spng_ctx_free(decoder);
    // A row is 3 x 4 = 12 bytes, so the file's first 12 must be PICTURE's last 12, its top row.
    EXPECT_EQ(std::vector<uint8_t>(fileOrder.begin(), fileOrder.begin() + 12),
              std::vector<uint8_t>(PICTURE.begin() + 12, PICTURE.end()));
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize) {
    LogCapture capture;
    LogSinkScope scope(capture);
    EXPECT_FALSE(PngWriter::Encode(3, 3, PICTURE).has_value());
    // Zero bytes do match a 0 x 2 picture, yet an empty side is refused.
    EXPECT_FALSE(PngWriter::Encode(0, 2, {}).has_value());
    // -3 x -2 is 6, just the pixel count of PICTURE, so comparing the product alone would let it
    // through.
    EXPECT_FALSE(PngWriter::Encode(-3, -2, PICTURE).has_value());
    // Sides whose product overflows must not pass the size check.
    EXPECT_FALSE(PngWriter::Encode(INT_MAX, INT_MAX, PICTURE).has_value());
    // One byte short of 6 x 1 x 4 = 24.
    EXPECT_FALSE(PngWriter::Encode(6, 1, std::vector<uint8_t>(23)).has_value());
    // Each of the five refusals logs one line.
    ASSERT_EQ(capture.Lines().size(), 5u);
    EXPECT_EQ(capture.Tagged()[0], "E:png: the picture's size does not match its pixels");
}

TEST(PngWriter, WritesTheFileOrSaysWhyNot) {
    const testing::TemporaryFolder folder;
    const std::filesystem::path path = folder.Path() / "picture.png";
    ASSERT_TRUE(PngWriter::Write(path.string(), 3, 2, PICTURE));
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Holds only while Encode gives the same bytes for the same picture.
    EXPECT_EQ(written, PngWriter::Encode(3, 2, PICTURE).value());

    // Capturing starts after the successful write, so the failed one must account for every line.
    LogCapture capture;
    LogSinkScope scope(capture);
    EXPECT_FALSE(PngWriter::Write("/nonexistent-directory/picture.png", 3, 2, PICTURE));
    EXPECT_EQ(capture.Tagged(), (std::vector<std::string>{"E:png: cannot write /nonexistent-directory/picture.png"}));
}

}  // namespace
}  // namespace siteview
