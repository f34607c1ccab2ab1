// SkyModel: the sky's gradient, glow and ground, and its prefiltered
// environment, which keeps a uniform sky's light at every roughness.
#include <gtest/gtest.h>

#include "render/SkyModel.h"

namespace siteview {
namespace {

// Compares sky light with a Lighting's own colours times its intensity, channel by channel and
// within 1e-4. One test samples SkyRadiance in single directions; the other prefilters a whole sky
// and looks at one texel per face of every level.
void ExpectRgb(const Vec3& actual, const Color& expected, float scale, const char* what) {
    EXPECT_NEAR(actual.x, expected.r * scale, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.g * scale, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.b * scale, 1e-4f) << what;
}

TEST(SkyModel, RunsFromTheHorizonToTheZenithOverTheGround) {
    Lighting lighting;
    lighting.sunDirection = {0, 0, 1};  // along the horizon, away from the views below
    lighting.skyIntensity = 2;
    ExpectRgb(SkyRadiance(lighting, {0, 1, 0}), lighting.skyColor, 2, "overhead");
    ExpectRgb(SkyRadiance(lighting, {1, 0, 0}), lighting.horizonColor, 2, "at the horizon");
    ExpectRgb(SkyRadiance(lighting, {0, -1, 0}), lighting.groundColor, 2, "below");
    // The light travels along +z, so the sun stands towards -z. Without a glow this view would
    // give just the horizon colour times 2.
    const Vec3 sunward = SkyRadiance(lighting, {0, 0, -1});
    EXPECT_GT(sunward.x, lighting.horizonColor.r * 2) << "the sky glows around the sun";
}

TEST(SkyModel, PrefilteringKeepsAUniformSkysLight) {
    Lighting lighting;
    // A black sun adds no glow, which leaves the same colour in all directions. Averaging a
    // constant returns it whatever the roughness, provided the weights sum to one.
    lighting.sunColor = Color::Black();
    lighting.skyColor = lighting.horizonColor = lighting.groundColor = Color(0.2f, 0.4f, 0.8f);
    const SkyEnvironment environment = PrefilterSky(lighting);
    for (int level = 0; level < SkyEnvironment::LEVELS; ++level) {
        // The side halves per level, so level 2 has a quarter of the side and a sixteenth of the
        // texels.
        const int side = SkyEnvironment::FACE_SIZE >> level;
        for (int face = 0; face < 6; ++face) {
            const std::vector<Vec3>& texels = environment.levels[static_cast<size_t>(level)][static_cast<size_t>(face)];
            ASSERT_EQ(texels.size(), static_cast<size_t>(side * side));
            ExpectRgb(texels[texels.size() / 2], lighting.skyColor, lighting.skyIntensity, "a texel");
        }
    }
}

}  // namespace
}  // namespace siteview
