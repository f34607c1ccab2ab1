// MarkerPickTable: the flat arrays of a registry's markers that the frame and
// a tap read, one compact entry per marker: where it stands in the world, its
// projection by the main camera, and what a tap is tested against (screen
// position, pick radius, whether it was in front of the camera). A pick reads
// one small array instead of visiting every marker's objects, and the frame
// projects every marker in one pass instead of once per marker.
//
// The projection runs once per frame, at the first marker's GUI pass, with
// the camera as it stands then; a frame whose view and marker positions are
// those of the last one projects nothing. The world positions are those the
// markers were placed at (SetWorldPos); when the registry's own object moves,
// they are read again from the markers' transforms.
//
// The registry owns the table and makes each new marker join it; a marker
// keeps its entry current when its position, screen position or pick radius
// changes and leaves the table when it is freed. Entries point back at their
// markers; the pick still asks a candidate marker whether its object is
// active. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/camera/ScreenProjector.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace siteview {

class Camera;
class Marker;
class SceneObject;

class MarkerPickTable {
public:
    struct Entry {
        Vec3 screenPos;
        float radius = 0;
        bool inFront = true;
        Marker* marker = nullptr;
        Vec3 worldPos;
        // Pixels from the bottom-left and depth, as of the last projection.
        Vec3 projected;
        // The world position changed since it was last projected.
        bool stale = true;
    };

    // A new entry for marker; returns its index.
    size_t Add(Marker& marker);
    // Removes the entry at index; the last entry takes its place, and its
    // marker is told its new index.
    void Remove(size_t index);
    Entry& At(size_t index) { return entries_[index]; }
    const std::vector<Entry>& Entries() const { return entries_; }

    void SetWorldPos(size_t index, const Vec3& position);
    // The projection of the entry at index in this frame (frame, by camera),
    // projecting every entry first when the frame has not been projected
    // yet. markersParent is the object the markers stand under.
    const Vec3& Projected(size_t index, const Camera& camera, uint64_t frame, const SceneObject* markersParent);

private:
    void ProjectAll(const Camera& camera, const SceneObject* markersParent);

    std::vector<Entry> entries_;
    ScreenProjector projector_;
    uint64_t projectedFrame_ = 0;
    bool projectedOnce_ = false;
    Mat4 parentMatrix_ = Mat4::Identity();
};

}  // namespace siteview
