// TrackedPoints: a point list that counts its changes, so that whoever draws
// from it can tell it changed by comparing one number instead of re-reading
// every point.
//
// It reads like a std::vector<Vec3>. Every way of writing to it (assignment,
// clear, push_back, pop_back, and taking a non-const element reference or
// iterator) counts as a change when it happens, whether or not the values
// end up different; a reference or iterator kept and written through later
// is not seen, so write through one right after taking it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Vec3.h"

namespace siteview {

class TrackedPoints {
public:
    using value_type = Vec3;
    using iterator = std::vector<Vec3>::iterator;
    using const_iterator = std::vector<Vec3>::const_iterator;

    TrackedPoints() = default;
    TrackedPoints(std::vector<Vec3> points) : points_(std::move(points)) {}
    // A copy carries the count along (a copied owner's drawing is current
    // for it); assigning another list is a change of this one, whatever
    // that list's own count.
    TrackedPoints(const TrackedPoints&) = default;
    TrackedPoints(TrackedPoints&&) = default;
    TrackedPoints& operator=(const TrackedPoints& other) { return *this = other.points_; }
    TrackedPoints& operator=(TrackedPoints&& other) { return *this = std::move(other.points_); }
    TrackedPoints& operator=(std::vector<Vec3> points) {
        points_ = std::move(points);
        ++version_;
        return *this;
    }

    // Changes whenever the list may have changed.
    uint64_t Version() const { return version_; }
    const std::vector<Vec3>& Values() const { return points_; }
    operator const std::vector<Vec3>&() const { return points_; }

    size_t size() const { return points_.size(); }
    bool empty() const { return points_.empty(); }
    const Vec3& operator[](size_t index) const { return points_[index]; }
    const_iterator begin() const { return points_.begin(); }
    const_iterator end() const { return points_.end(); }

    Vec3& operator[](size_t index) {
        ++version_;
        return points_[index];
    }
    iterator begin() {
        ++version_;
        return points_.begin();
    }
    iterator end() {
        ++version_;
        return points_.end();
    }
    void clear() {
        points_.clear();
        ++version_;
    }
    void push_back(const Vec3& point) {
        points_.push_back(point);
        ++version_;
    }
    void pop_back() {
        points_.pop_back();
        ++version_;
    }

    bool operator==(const std::vector<Vec3>& other) const { return points_ == other; }
    bool operator==(const TrackedPoints& other) const { return points_ == other.points_; }

private:
    std::vector<Vec3> points_;
    uint64_t version_ = 0;
};

}  // namespace siteview
