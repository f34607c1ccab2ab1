// PointSnapshot: a copy of a point list, kept for telling later whether the
// list changed. Lists of up to INLINE_CAPACITY points are kept inside the
// snapshot itself, so a comparison reads only the list being compared and
// the snapshot's owner, never a second heap block; longer lists are kept in
// a vector of their own.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/math/Vec3.h"

namespace siteview {

class PointSnapshot {
public:
    static constexpr size_t INLINE_CAPACITY = 12;

    // Whether points holds exactly the values taken (an empty snapshot
    // matches only an empty list).
    bool Matches(const std::vector<Vec3>& points) const;
    void Take(const std::vector<Vec3>& points);

private:
    size_t count_ = 0;
    std::array<Vec3, INLINE_CAPACITY> inline_{};
    std::vector<Vec3> spilled_;
};

}  // namespace siteview
