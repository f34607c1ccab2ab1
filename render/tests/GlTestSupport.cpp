// GlTestSupport: the suite's context and golden-image comparison.
#include "render/tests/GlTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/graphics/Texture.h"
#include "render/PngWriter.h"

namespace siteview::testing {
namespace {

// A channel may lie this far (of 255) outside the range it is checked against.
constexpr int CHANNEL_TOLERANCE = 12;
// The share of pixels that may still differ.
constexpr double OUTLIER_SHARE = 0.004;

// The null test has to come first, since building a std::string from a null pointer is undefined.
// Only the exact value "1" turns updating on; "true" or an empty value still compares.
bool UpdatingGoldens() {
    const char* value = std::getenv("SITEVIEW_UPDATE_GOLDENS");
    return value != nullptr && std::string(value) == "1";
}

// The same choice names the file that is read and, when updating, the file that is written. A
// single-sampled picture therefore goes to the common golden unless its own file already exists.
std::filesystem::path GoldenPath(const std::string& name, const Picture& picture) {
    const std::filesystem::path folder(SITEVIEW_GOLDEN_DIR);
    const std::filesystem::path singleSampled = folder / (name + ".single-sampled.png");
    if (picture.samples == 0 && std::filesystem::exists(singleSampled)) return singleSampled;
    return folder / (name + ".png");
}

// Whether pixel (x, y) of one picture lies, channel by channel, within the
// range of the 3 x 3 neighbourhood around (x, y) in the other. An edge that a
// rasterizer version covers a little differently still matches; a shape that
// is missing, moved or of another colour does not.
bool WithinNeighbourhood(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& other, int width,
                         int height, int x, int y) {
    // Pixels are four bytes each, row after row: at width 160, pixel (2, 1) starts at byte (160 +
    // 2) * 4 = 648.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    for (int channel = 0; channel < 4; ++channel) {
        // The bounds start reversed so that the first neighbour sets both. The neighbourhood holds
        // at least (x, y) itself, so they do not stay that way.
        int low = 255;
        int high = 0;
        // Clamped to the picture, so a corner pixel is checked against 2 x 2 neighbours.
        for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny) {
            for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx) {
                const size_t near = (static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)) * 4;
                low = std::min(low, static_cast<int>(other[near + static_cast<size_t>(channel)]));
                high = std::max(high, static_cast<int>(other[near + static_cast<size_t>(channel)]));
            }
        }
        const int value = pixels[at + static_cast<size_t>(channel)];
        // With neighbours from 100 to 140, values from 88 to 152 pass. Low and high may come from
        // different neighbours, and differ per channel.
        if (value < low - CHANNEL_TOLERANCE || value > high + CHANNEL_TOLERANCE) return false;
    }
    return true;
}

// A file that cannot be opened gives an empty vector, which MatchesGolden reports as a missing
// golden.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

// One pair for all suites derived from GlTest: each suite fills it in SetUpTestSuite and empties
// it in TearDownTestSuite.
std::unique_ptr<EglHeadlessContext> GlTest::context_;
std::unique_ptr<Renderer> GlTest::renderer_;

// x must be below width: a larger one can land in a later row, and at() throws only past the end
// of the buffer.
Color Picture::At(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels.at(at) / 255.0f, pixels.at(at + 1) / 255.0f, pixels.at(at + 2) / 255.0f,
            pixels.at(at + 3) / 255.0f};
}

void GlTest::SetUpTestSuite() {
    // llvmpipe starts a thread per core otherwise; tests run side by side.
    setenv("LP_NUM_THREADS", "2", 0);
    // Comes after setenv so that the driver can see the setting; the 0 there keeps a value already
    // set outside. 64 x 64 is only a starting size, as Render resizes.
    context_ = EglHeadlessContext::Create(64, 64);
    // A failure here only leaves a null pointer behind, which SetUp then reports for each test.
    if (context_) renderer_ = Renderer::Create();
}

void GlTest::TearDownTestSuite() {
    // The context is made current and outlives the renderer, so that GL objects the renderer frees
    // still have their context.
    if (context_) context_->MakeCurrent();
    renderer_.reset();
    context_.reset();
}

void GlTest::SetUp() {
    // A fatal failure in SetUp skips the test body, which keeps Context() and GetRenderer() from
    // dereferencing null. A fixture's constructor runs before this check and must not call them.
    ASSERT_TRUE(context_) << "no headless GL context (see the warning above); machines without one can leave "
                             "the GL tests out with ctest -LE gl";
    ASSERT_TRUE(renderer_) << "the renderer's programs do not build";
}

Picture GlTest::Render(std::span<const FrameDrawList> lists, int width, int height) {
    return Render(*renderer_, lists, width, height);
}

Picture GlTest::Render(Renderer& renderer, std::span<const FrameDrawList> lists, int width, int height) {
    context_->Resize(width, height);
    renderer.DrawFrame(lists, context_->Width(), context_->Height());
    // Size and sample count are read back from the context, so they describe the framebuffer the
    // pixels came from.
    return {context_->Width(), context_->Height(), context_->ReadPixels(), context_->Samples()};
}

::testing::AssertionResult MatchesGolden(const std::string& name, const Picture& picture) {
    const std::filesystem::path goldenPath = GoldenPath(name, picture);
    // Updating returns before any golden is read, so a test then fails here only if the file
    // cannot be written.
    if (UpdatingGoldens()) {
        if (!PngWriter::Write(goldenPath.string(), picture.width, picture.height, picture.pixels)) {
            return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        }
        return ::testing::AssertionSuccess() << "golden written";
    }
    Texture golden(1, 1);
    const std::vector<uint8_t> encoded = ReadFile(goldenPath);
    if (encoded.empty() || !golden.LoadImage(encoded)) {
        return ::testing::AssertionFailure() << "no golden picture " << goldenPath
                                             << "; run with SITEVIEW_UPDATE_GOLDENS=1 to make it";
    }
    const std::filesystem::path outputDir(SITEVIEW_RENDER_OUTPUT_DIR);
    std::filesystem::create_directories(outputDir);
    const std::filesystem::path actualPath = outputDir / (name + ".actual.png");
    const std::filesystem::path diffPath = outputDir / (name + ".diff.png");
    // Must return before the pixel loop, which indexes both pictures with one width and height.
    if (golden.Width() != picture.width || golden.Height() != picture.height) {
        PngWriter::Write(actualPath.string(), picture.width, picture.height, picture.pixels);
        return ::testing::AssertionFailure() << "the golden " << name << " is " << golden.Width() << "x"
                                             << golden.Height() << ", the picture " << picture.width << "x"
                                             << picture.height << "; actual: " << actualPath;
    }
    std::vector<uint8_t> diff(picture.pixels.size());
    size_t differing = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Both ways, so that a thin shape missing from either picture counts.
            const bool differs =
                !WithinNeighbourhood(picture.pixels, golden.Pixels(), picture.width, picture.height, x, y) ||
                !WithinNeighbourhood(golden.Pixels(), picture.pixels, picture.width, picture.height, x, y);
            differing += differs ? 1 : 0;
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)) * 4;
            // A third of the mean brightness: 240, 220, 150 gives 610 / 9 = 67. The largest result
            // is 85, so red at 255 stands out.
            const auto dimmed =
                static_cast<uint8_t>((picture.pixels[at] + picture.pixels[at + 1] + picture.pixels[at + 2]) / 9);
            diff[at] = differs ? 255 : dimmed;
            diff[at + 1] = differs ? 0 : dimmed;
            diff[at + 2] = differs ? 0 : dimmed;
            // Opaque whatever the picture's alpha, so the diff can be seen where the actual is
            // transparent.
            diff[at + 3] = 255;
        }
    }
    const size_t pixelCount = picture.pixels.size() / 4;
    // Rounded down: 160 x 120 is 19200 pixels, and 0.4 percent of that, 76.8, allows 76.
    const auto allowed = static_cast<size_t>(static_cast<double>(pixelCount) * OUTLIER_SHARE);
    if (differing <= allowed) return ::testing::AssertionSuccess();
    PngWriter::Write(actualPath.string(), picture.width, picture.height, picture.pixels);
    PngWriter::Write(diffPath.string(), picture.width, picture.height, diff);
    return ::testing::AssertionFailure() << name << ": " << differing << " of " << pixelCount
                                         << " pixels differ (at most " << allowed << " may); actual: " << actualPath
                                         << ", diff: " << diffPath;
}

}  // namespace siteview::testing
