// GlTestSupport: what the GL tests share — one headless context and renderer
// per test suite, golden-image comparison, and textures made from a formula.
//
// Goldens are PNG files in render/tests/golden/, compared per pixel: a pixel
// matches when each channel lies (within a small tolerance) in the range of
// the other picture's 3 x 3 neighbourhood, both ways. That absorbs the
// rounding and edge-coverage differences between Mesa versions while a
// missing, moved or recoloured shape still fails. On a mismatch
// the actual picture and a diff picture (differing pixels red over a dimmed
// copy of the actual) are written beside each other in the build tree's
// golden-output directory. Running the tests with SITEVIEW_UPDATE_GOLDENS=1
// writes the actual pictures as the new goldens instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/draw/FrameDrawList.h"
#include "engine/graphics/Texture.h"
#include "render/EglHeadlessContext.h"
#include "render/Renderer.h"

namespace siteview::testing {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, row 0 at the bottom
    int samples = 0;              // of the framebuffer it was drawn in (0: single-sampled)

    // The pixel at (x, y) from the bottom-left corner.
    Color At(int x, int y) const;
};

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static EglHeadlessContext& Context() { return *context_; }
    static Renderer& GetRenderer() { return *renderer_; }

    // Draws the lists into a width x height picture.
    static Picture Render(std::span<const FrameDrawList> lists, int width, int height);
    // The same with another renderer made in the suite's context.
    static Picture Render(Renderer& renderer, std::span<const FrameDrawList> lists, int width, int height);

private:
    static std::unique_ptr<EglHeadlessContext> context_;
    static std::unique_ptr<Renderer> renderer_;
};

// Compares the picture with golden/<name>.png (or writes it there when
// SITEVIEW_UPDATE_GOLDENS=1). A single-sampled picture (drivers without
// multisampling, such as softpipe) is compared with
// golden/<name>.single-sampled.png instead where that file exists: thin lines
// then cover whole pixels rather than blending into their neighbours.
::testing::AssertionResult MatchesGolden(const std::string& name, const Picture& picture);

// A side x side texture filled by pixel(x, y) -> RGBA bytes (y from the bottom).
template <class PixelOf>
std::shared_ptr<Texture> MakeTexture(int side, PixelOf pixel) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::array<uint8_t, 4> value = pixel(x, y);
            rgba.insert(rgba.end(), value.begin(), value.end());
        }
    }
    auto texture = std::make_shared<Texture>(side, side);
    texture->SetPixels(side, side, std::move(rgba));
    return texture;
}

}  // namespace siteview::testing
