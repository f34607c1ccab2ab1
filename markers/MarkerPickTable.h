// MarkerPickTable: the flat arrays of a registry's markers that the frame and
// a tap read, one compact entry per marker: where it stands in the world, its
// projection by the main camera, and what a tap is tested against (screen
// position, pick radius, whether it was in front of the camera). A pick reads
// one small array instead of visiting every marker's objects, and the frame
// projects every marker in one pass instead of once per marker.
//
// The projection runs once per frame, at the registry's GUI pass (or the
// first marker's, whichever comes first), with the camera as it stands then;
// a frame whose view and marker positions are those of the last one
// projects nothing.
//
// A marker that rests through view changes (Component::RestThroughViewChanges)
// is followed by the table (Follow): in each frame the projection moves, the
// table sets its screen position and whether it is in front, and moves its
// icon's piece, held in the overlay batch, or leaves it undrawn while the
// point is behind the camera. Following ends when the marker wakes. The world positions are those the
// markers were placed at (SetWorldPos); when the registry's own object moves,
// they are read again from the markers' transforms.
//
// The registry owns the table and makes each new marker join it; the entry
// holds the marker's screen position and whether it is in front, which the
// marker keeps current when awake; the marker keeps its position and pick
// radius current and leaves the table when it is freed. Entries point back at their
// markers; the pick still asks a candidate marker whether its object is
// active. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/camera/ScreenProjector.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/ui/OverlayBatch.h"

namespace siteview {

class Camera;
class Marker;
class SceneObject;

class MarkerPickTable {
public:
    // The flags sit together and the pointers last, leaving no padding.
    struct Entry {
        Vec3 screenPos;
        float radius = 0;
        bool inFront = true;
        // The world position changed since it was last projected.
        bool stale = true;
        // Followed while the marker rests (Follow), with its icon's piece,
        // if any, and the icon's size.
        bool following = false;
        Vec3 worldPos;
        // Pixels from the bottom-left and depth, as of the last projection.
        Vec3 projected;
        float iconWidth = 0;
        float iconHeight = 0;
        Marker* marker = nullptr;
        OverlayBatch* iconBatch = nullptr;
        OverlayBatch::Slot* iconSlot = nullptr;
    };

    // A new entry for marker; returns its index.
    size_t Add(Marker& marker);
    // Removes the entry at index; the last entry takes its place, and its
    // marker is told its new index.
    void Remove(size_t index);
    Entry& At(size_t index) { return entries_[index]; }
    const Entry& At(size_t index) const { return entries_[index]; }
    const std::vector<Entry>& Entries() const { return entries_; }

    void SetWorldPos(size_t index, const Vec3& position);
    // The projection of the entry at index in this frame (frame, by camera),
    // projecting every entry first when the frame has not been projected
    // yet. markersParent is the object the markers stand under.
    const Vec3& Projected(size_t index, const Camera& camera, uint64_t frame, const SceneObject* markersParent);

    // Follows the resting marker at index from now on; iconSlot (held in
    // iconBatch) is its icon's piece, of the given size, or null.
    void Follow(size_t index, OverlayBatch* iconBatch, OverlayBatch::Slot* iconSlot, float iconWidth,
                float iconHeight);
    void StopFollowing(size_t index);
    // The frame's pass: projects the frame (as Projected) and brings the
    // followed markers up to it. throughViewWakes is the scene's
    // ThroughViewWakeCount: while it stays the same, no followed marker woke.
    void FollowView(const Camera& camera, uint64_t frame, const SceneObject* markersParent,
                    uint64_t throughViewWakes);

private:
    // Projects the frame once.
    void ProjectFrame(const Camera& camera, uint64_t frame, const SceneObject* markersParent);
    void ProjectAll(const Camera& camera, const SceneObject* markersParent);
    void FollowEntry(Entry& entry);

    std::vector<Entry> entries_;
    ScreenProjector projector_;
    uint64_t projectedFrame_ = 0;
    bool projectedOnce_ = false;
    Mat4 parentMatrix_ = Mat4::Identity();
    // Some entry was moved since the last pass.
    bool anyStale_ = false;
    size_t following_ = 0;
    uint64_t checkedWakes_ = 0;
    // Counts the projections of every entry anew, and the one the followed
    // markers were last brought up to.
    uint64_t projection_ = 0;
    uint64_t followedProjection_ = 0;
};

}  // namespace siteview
