// HarnessRandom: fixed arithmetic on the twister's 32-bit output.
#include "harness/HarnessRandom.h"

namespace siteview {

int32_t HarnessRandom::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Scales the draw into the span: never outside it, and with a bias far
    // below anything a test scene could notice.
    const uint64_t offset = (static_cast<uint64_t>(engine_()) * span) >> 32;
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(offset));
}

float HarnessRandom::Value() {
    // The top 24 bits: every value is exact in a float, and 1 is never reached.
    return static_cast<float>(engine_() >> 8) / static_cast<float>(1u << 24);
}

Vec3 HarnessRandom::InsideUnitSphere() {
    while (true) {
        const Vec3 point{Value() * 2 - 1, Value() * 2 - 1, Value() * 2 - 1};
        if (point.x * point.x + point.y * point.y + point.z * point.z <= 1) return point;
    }
}

Color HarnessRandom::OpaqueColor() {
    const float r = Value();
    const float g = Value();
    const float b = Value();
    return {r, g, b, 1};
}

}  // namespace siteview
