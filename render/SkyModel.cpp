// SkyModel: the sky gradient and its GGX prefiltering.
#include "render/SkyModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace siteview {
namespace {

// Samples per texel on the rough levels. Levels 1 to 5 hold 2046 texels over six faces, so one
// prefiltering evaluates the sky up to 98208 times there, and the cost grows in step with this
// count.
constexpr int PREFILTER_SAMPLES = 48;
// Below the horizon the sky turns into the ground over this much of y: a
// haze that keeps the far ground from meeting the sky in a hard line.
constexpr float GROUND_BLEND = 0.2f;
// The share of the sun's colour added when looking straight at the sun. With the sharpness below,
// 30 degrees away leaves about 0.06 of it.
constexpr float SUN_GLOW = 0.35f;
constexpr float SUN_GLOW_SHARPNESS = 12;

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

Vec3 Mix(const Vec3& a, const Vec3& b, float t) { return a * (1 - t) + b * t; }

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Point i of n of the Hammersley set in [0, 1)^2.
void Hammersley(uint32_t i, uint32_t n, float& u, float& v) {
    // Reversing the bits of i spreads successive points over the range: i = 1, 2, 3 give v = 0.5,
    // 0.25, 0.75.
    uint32_t bits = i;
    bits = (bits << 16u) | (bits >> 16u);
    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
    u = static_cast<float>(i) / static_cast<float>(n);
    v = static_cast<float>(bits) * 2.3283064365386963e-10f;
}

// The sky as a surface of this roughness reflects it about the unit normal n
// (view, normal and reflection taken to coincide).
Vec3 Prefiltered(const Lighting& lighting, const Vec3& n, float roughness) {
    const float a = roughness * roughness;
    const Vec3 helper = std::fabs(n.y) < 0.999f ? Vec3::Up() : Vec3::Right();
    const Vec3 tangent = Vec3::Cross(helper, n).Normalized();
    const Vec3 bitangent = Vec3::Cross(n, tangent);
    Vec3 sum;
    float weight = 0;
    for (uint32_t i = 0; i < PREFILTER_SAMPLES; ++i) {
        float u = 0;
        float v = 0;
        Hammersley(i, PREFILTER_SAMPLES, u, v);
        const float phi = 2 * std::numbers::pi_v<float> * u;
        // Tilts the half vector further from n the rougher the surface. For v = 0.5, roughness 1
        // gives 45 degrees and roughness 0.2 (a = 0.04) about 2.3; v = 0 gives n itself.
        const float cosTheta = std::sqrt((1 - v) / (1 + (a * a - 1) * v));
        // Rounding can leave the difference slightly negative, which would make the root NaN.
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const Vec3 halfway =
            tangent * (sinTheta * std::cos(phi)) + bitangent * (sinTheta * std::sin(phi)) + n * cosTheta;
        // Mirrors n, which also stands for the view direction, about the half vector. Strong tilts
        // send the ray below the surface, and those samples are dropped.
        const Vec3 light = halfway * (2 * Vec3::Dot(n, halfway)) - n;
        const float nDotL = Vec3::Dot(n, light);
        if (nDotL <= 0) continue;
        sum += SkyRadiance(lighting, light) * nDotL;
        weight += nDotL;
    }
    // Dividing by the summed weights instead of the sample count keeps a uniform sky at its own
    // colour however many samples were dropped.
    return weight > 0 ? sum / weight : SkyRadiance(lighting, n);
}

}  // namespace

Vec3 SkyRadiance(const Lighting& lighting, const Vec3& view) {
    const Vec3 sky = Rgb(lighting.skyColor);
    const Vec3 horizon = Rgb(lighting.horizonColor);
    const float up = std::clamp(view.y, -1.0f, 1.0f);
    // Rises quickly above the horizon: at y = 0.5 the colour is already 0.875 of the way to the
    // sky colour.
    const float towardsZenith = 1 - std::pow(1 - std::max(up, 0.0f), 3.0f);
    Vec3 color = Mix(horizon, sky, towardsZenith);
    const Vec3 toSun = (-lighting.sunDirection).Normalized();
    // Cut at zero before the power: the exponent is even, so a negative value would raise a second
    // glow opposite the sun.
    const float sunward = std::max(Vec3::Dot(view, toSun), 0.0f);
    color += Rgb(lighting.sunColor) * (SUN_GLOW * std::pow(sunward, SUN_GLOW_SHARPNESS));
    // Applied after the glow, so the ground covers the glow too. At y = -0.1 the mix is half
    // ground, and from -0.2 down it is all ground.
    color = Mix(color, Rgb(lighting.groundColor), SmoothStep(0, GROUND_BLEND, -up));
    return color * lighting.skyIntensity;
}

Vec3 CubeFaceDirection(int face, float s, float t) {
    switch (face) {
        case 0: return Vec3(1, -t, -s).Normalized();
        case 1: return Vec3(-1, -t, s).Normalized();
        case 2: return Vec3(s, 1, t).Normalized();
        case 3: return Vec3(s, -1, -t).Normalized();
        case 4: return Vec3(s, -t, 1).Normalized();
        default: return Vec3(-s, -t, -1).Normalized();
    }
}

SkyEnvironment PrefilterSky(const Lighting& lighting) {
    SkyEnvironment environment;
    for (int level = 0; level < SkyEnvironment::LEVELS; ++level) {
        // Sides run 32, 16, 8, 4, 2, 1 while roughness goes from 0 to 1 in steps of 0.2. FACE_SIZE
        // and LEVELS belong together: a seventh level would have side 0.
        const int side = SkyEnvironment::FACE_SIZE >> level;
        const float roughness = static_cast<float>(level) / (SkyEnvironment::LEVELS - 1);
        for (int face = 0; face < 6; ++face) {
            std::vector<Vec3>& texels = environment.levels[static_cast<size_t>(level)][static_cast<size_t>(face)];
            texels.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    // The half moves to the texel's centre: with side 2, the columns lie at -0.5
                    // and 0.5.
                    const float s = (static_cast<float>(x) + 0.5f) / static_cast<float>(side) * 2 - 1;
                    const float t = (static_cast<float>(y) + 0.5f) / static_cast<float>(side) * 2 - 1;
                    const Vec3 direction = CubeFaceDirection(face, s, t);
                    // At roughness 0 every sample would fall on the direction itself, so one
                    // evaluation gives the same result.
                    texels[static_cast<size_t>(y * side + x)] =
                        level == 0 ? SkyRadiance(lighting, direction) : Prefiltered(lighting, direction, roughness);
                }
            }
        }
    }
    return environment;
}

}  // namespace siteview
