// TrackedPoints: every way of writing counts as a change, reading never does.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "polygons/TrackedPoints.h"

namespace siteview {
namespace {

// Checks that the version number of a point list moves with writes and stays still for reads. Each
// write is applied to a fresh list made from this triangle, and the version is compared before and
// after. Reading is then checked through a const view of one more list.
const std::vector<Vec3> TRIANGLE{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};

TEST(TrackedPoints, EveryWriteChangesTheVersionAndReadsDoNot) {
    struct Write {
        const char* label;
        void (*apply)(TrackedPoints&);
    };
    const Write writes[] = {
        {"assigned", [](TrackedPoints& p) { p = TRIANGLE; }},
        {"element", [](TrackedPoints& p) { p[0].y = 2; }},
        {"iterators", [](TrackedPoints& p) { std::reverse(p.begin(), p.end()); }},
        {"pushed", [](TrackedPoints& p) { p.push_back({3, 0, 3}); }},
        {"popped", [](TrackedPoints& p) { p.pop_back(); }},
        {"cleared", [](TrackedPoints& p) { p.clear(); }},
        // Another list of the same count is still a change of this one.
        {"copied from a list", [](TrackedPoints& p) {
             const TrackedPoints other(TRIANGLE);
             p = other;
         }},
        {"moved from a list", [](TrackedPoints& p) {
             TrackedPoints other(TRIANGLE);
             p = std::move(other);
         }},
    };
    for (const Write& write : writes) {
        // A new list for each write keeps one change from hiding the lack of another.
        TrackedPoints points(TRIANGLE);
        const uint64_t before = points.Version();
        write.apply(points);
        EXPECT_NE(points.Version(), before) << write.label;
    }

    TrackedPoints points(TRIANGLE);
    // Access goes through a const reference, since elements reached through the writable list
    // could be changed by the caller.
    const TrackedPoints& reader = points;
    const uint64_t before = points.Version();
    float sum = reader[1].x + static_cast<float>(reader.size());
    for (const Vec3& point : reader) sum += point.z;
    // The sum is x of point 1, the count and all z values: 1 + 3 + 1 = 5.
    EXPECT_EQ(sum, 5.0f);
    EXPECT_EQ(points, TRIANGLE);
    EXPECT_EQ(points.Version(), before);
}

}  // namespace
}  // namespace siteview
