// PointSnapshot: exact matches for lists kept inline and for longer ones.
#include <gtest/gtest.h>

#include <vector>

#include "polygons/PointSnapshot.h"

namespace siteview {
namespace {

// Checks that a PointSnapshot matches only the list it took last, at lengths up to, at and past
// its inline capacity. Line makes each point from its index alone, so Line(n) is a prefix of
// Line(n + 1) and a wrong length has to be noticed by itself.
std::vector<Vec3> Line(size_t count) {
    std::vector<Vec3> points;
    for (size_t i = 0; i < count; ++i) points.push_back({static_cast<float>(i), 0, 1});
    return points;
}

TEST(PointSnapshot, MatchesOnlyTheListItTookWhateverItsLength) {
    PointSnapshot empty;
    EXPECT_TRUE(empty.Matches({}));
    EXPECT_FALSE(empty.Matches(Line(1)));

    for (size_t count : {size_t{3}, PointSnapshot::INLINE_CAPACITY, PointSnapshot::INLINE_CAPACITY + 1, size_t{40}}) {
        const std::vector<Vec3> taken = Line(count);
        PointSnapshot snapshot;
        snapshot.Take(taken);
        EXPECT_TRUE(snapshot.Matches(taken)) << count;
        std::vector<Vec3> lastMoved = taken;
        // Only the last component of the last point differs, so a comparison that stops early
        // would miss it.
        lastMoved.back().z = 2;
        EXPECT_FALSE(snapshot.Matches(lastMoved)) << count;
        EXPECT_FALSE(snapshot.Matches(Line(count - 1))) << count;
        EXPECT_FALSE(snapshot.Matches(Line(count + 1))) << count;
    }

    PointSnapshot retaken;
    retaken.Take(Line(30));
    // Going from 30 points to 2 shows that nothing of the longer list lingers.
    retaken.Take(Line(2));
    EXPECT_TRUE(retaken.Matches(Line(2)));
    EXPECT_FALSE(retaken.Matches(Line(30)));
}

}  // namespace
}  // namespace siteview
