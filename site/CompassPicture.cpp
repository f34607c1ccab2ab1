// CompassPicture: rasterises the compass with a few samples per pixel.
#include "site/CompassPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/math/Color.h"

namespace siteview {
namespace {

// Whether p lies inside the triangle abc (either winding).
bool InTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    // Each value is a cross product whose sign tells on which side of one edge the point lies.
    const float d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
    const float d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy);
    const float d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay);
    // Mixed signs mean outside. A zero, for a point on an edge, agrees with either sign and so
    // counts as inside.
    return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
}

}  // namespace

// 4 x 4 samples per pixel.
std::shared_ptr<Texture> MakeCompassPicture() {
    constexpr int SAMPLES = 4;
    constexpr float CENTRE = COMPASS_SIZE / 2.0f;
    // 64 / 2 - 1 = 31, which leaves a pixel free between the disc and the picture's border.
    constexpr float RADIUS = CENTRE - 1;
    std::vector<uint8_t> pixels;
    pixels.reserve(COMPASS_SIZE * COMPASS_SIZE * 4);
    for (int y = 0; y < COMPASS_SIZE; ++y) {
        for (int x = 0; x < COMPASS_SIZE; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int s = 0; s < SAMPLES * SAMPLES; ++s) {
                // Samples sit at the centres of a 4 x 4 grid within the pixel: s = 6 is column 2,
                // row 1, at offsets 0.625 and 0.375.
                const float px = static_cast<float>(x) + (static_cast<float>(s % SAMPLES) + 0.5f) / SAMPLES;
                const float py = static_cast<float>(y) + (static_cast<float>(s / SAMPLES) + 0.5f) / SAMPLES;
                const float distance = std::hypot(px - CENTRE, py - CENTRE);
                // A skipped sample adds no colour or alpha but still counts in the division by 16,
                // which is what softens the disc's edge.
                if (distance > RADIUS) continue;
                // The rim covers distances from 28 to 31; the needle's tips, 23 from the centre,
                // stay clear of it.
                Color sample = distance > RADIUS - 3 ? Color(0.92f, 0.92f, 0.92f, 1) : Color(0.13f, 0.16f, 0.2f, 0.8f);
                // North is at the larger y, so the first row written is the picture's bottom one.
                if (InTriangle(px, py, CENTRE, CENTRE + 23, CENTRE - 8, CENTRE, CENTRE + 8, CENTRE)) {
                    sample = {0.9f, 0.15f, 0.12f, 1};
                } else if (InTriangle(px, py, CENTRE, CENTRE - 23, CENTRE - 8, CENTRE, CENTRE + 8, CENTRE)) {
                    sample = {0.92f, 0.92f, 0.92f, 1};
                }
                // Weighted by alpha, so the translucent disc colours a mixed pixel less than the
                // opaque rim or needle.
                r += sample.r * sample.a;
                g += sample.g * sample.a;
                b += sample.b * sample.a;
                a += sample.a;
            }
            const float coverage = a / (SAMPLES * SAMPLES);
            // Divides the alpha back out, so the stored colour is not premultiplied; a pixel with
            // no coverage becomes 0 instead of dividing by zero. If 8 of 16 samples hit the opaque
            // rim, the colour keeps its full 0.92 and alpha is 0.5 * 255 + 0.5 = 128.
            auto channel = [a](float premultiplied) {
                return static_cast<uint8_t>(std::clamp(a > 0 ? premultiplied / a : 0.0f, 0.0f, 1.0f) * 255 + 0.5f);
            };
            pixels.insert(pixels.end(), {channel(r), channel(g), channel(b),
                                         static_cast<uint8_t>(std::clamp(coverage, 0.0f, 1.0f) * 255 + 0.5f)});
        }
    }
    auto picture = std::make_shared<Texture>(COMPASS_SIZE, COMPASS_SIZE);
    picture->SetPixels(COMPASS_SIZE, COMPASS_SIZE, std::move(pixels));
    return picture;
}

}  // namespace siteview
