// PointSnapshot: exact comparison against the copy, inline or spilled.
#include "polygons/PointSnapshot.h"

#include <algorithm>

namespace siteview {

// Compares a list with the stored copy, where count_ alone tells which of the two stores Take
// filled last.
bool PointSnapshot::Matches(const std::vector<Vec3>& points) const {
    // Checked first, because std::equal below trusts inline_ to hold as many points as the list.
    if (points.size() != count_) return false;
    if (count_ > INLINE_CAPACITY) return points == spilled_;
    return std::equal(points.begin(), points.end(), inline_.begin());
}

void PointSnapshot::Take(const std::vector<Vec3>& points) {
    count_ = points.size();
    if (count_ > INLINE_CAPACITY) {
        spilled_ = points;
        return;
    }
    spilled_.clear();
    std::copy(points.begin(), points.end(), inline_.begin());
}

}  // namespace siteview
