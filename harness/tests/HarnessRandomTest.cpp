// The harness's random numbers: repeatable, and inside their ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "harness/HarnessRandom.h"

namespace siteview {
namespace {

// Draws from seeded generators and checks two things: Range returns values between its two
// inclusive ends and reaches both when the range is small, and InsideUnitSphere gives points that
// depend on the seed alone and lie within radius one. Fixed seeds make a failing draw come back on
// the next run.
TEST(HarnessRandom, RangesHoldBothEndsAndNothingOutside) {
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t min, max;
    };
    for (const Case range : {Case{2, 4}, Case{0, 9}, Case{-3, -1}, Case{5, 5}, Case{MIN, MAX}, Case{MAX - 1, MAX}}) {
        HarnessRandom random(11);
        bool sawMin = false, sawMax = false;
        for (int draw = 0; draw < 1000; ++draw) {
            const int32_t value = random.Range(range.min, range.max);
            ASSERT_GE(value, range.min);
            ASSERT_LE(value, range.max);
            sawMin |= value == range.min;
            sawMax |= value == range.max;
        }
        // Subtracted in 64 bits, as MAX - MIN is 4294967295 and overflows int32_t. Wide ranges are
        // exempt: 1000 draws can hardly be expected to hit both ends.
        if (static_cast<int64_t>(range.max) - range.min < 10) {
            EXPECT_TRUE(sawMin && sawMax) << range.min;
        }
    }
    // With the ends reversed, min comes back.
    HarnessRandom random(3);
    EXPECT_EQ(random.Range(4, 2), 4);
}

TEST(HarnessRandom, TheSameSeedGivesTheSameDraws) {
    HarnessRandom first(42), second(42), other(43);
    bool differs = false;
    for (int draw = 0; draw < 20; ++draw) {
        const Vec3 point = first.InsideUnitSphere();
        EXPECT_EQ(point, second.InsideUnitSphere());
        EXPECT_LE(point.x * point.x + point.y * point.y + point.z * point.z, 1.0f);
        differs |= !(point == other.InsideUnitSphere());
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace siteview
