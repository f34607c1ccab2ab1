// MarkerPickTable: adding and swap-removing entries, and the projection pass.
#include "markers/MarkerPickTable.h"

#include "engine/camera/Camera.h"
#include "engine/ui/Rect.h"
#include "engine/scene/SceneObject.h"
#include "markers/Marker.h"

namespace siteview {

// Projects all markers in one pass per frame and hands the result to whoever needs it. FollowView
// drives the frame: it drops markers that woke, projects, and then moves the followed ones if the
// projection changed. Projected shares the same pass through the frame number, so whichever call
// comes first does the work. Markers address their entries by index, so a change in the order of
// entries_ has to be written back to pickIndex_.
size_t MarkerPickTable::Add(Marker& marker) {
    Entry entry;
    entry.radius = marker.ValidClickRangeRadius();
    entry.marker = &marker;
    entry.worldPos = marker.GetTransform().Position();
    entries_.push_back(entry);
    anyStale_ = true;
    return entries_.size() - 1;
}

void MarkerPickTable::Remove(size_t index) {
    if (index >= entries_.size()) return;
    // Must come before the entry is overwritten, or following_ would go on counting a marker that
    // has left.
    StopFollowing(index);
    // With entries A, B and C, removing index 0 copies C there, sets C's pickIndex_ to 0 and drops
    // the last slot. Removing C itself needs only the drop.
    if (index + 1 != entries_.size()) {
        entries_[index] = entries_.back();
        entries_[index].marker->pickIndex_ = index;
    }
    entries_.pop_back();
}

void MarkerPickTable::SetWorldPos(size_t index, const Vec3& position) {
    Entry& entry = entries_[index];
    entry.worldPos = position;
    entry.stale = true;
    anyStale_ = true;
}

void MarkerPickTable::ProjectFrame(const Camera& camera, uint64_t frame, const SceneObject* markersParent) {
    // The flag is needed because projectedFrame_ starts at 0, so a first frame numbered 0 would
    // otherwise pass for done.
    if (projectedOnce_ && frame == projectedFrame_) return;
    projectedOnce_ = true;
    projectedFrame_ = frame;
    ProjectAll(camera, markersParent);
}

// The returned reference points into entries_, so adding or removing a marker can invalidate it.
const Vec3& MarkerPickTable::Projected(size_t index, const Camera& camera, uint64_t frame,
                                       const SceneObject* markersParent) {
    ProjectFrame(camera, frame, markersParent);
    Entry& entry = entries_[index];
    if (entry.stale) {
        // Moved since this frame's pass: projected as the pass would have.
        entry.projected = projector_.WorldToScreenPoint(entry.worldPos);
        entry.stale = false;
    }
    return entry.projected;
}

void MarkerPickTable::ProjectAll(const Camera& camera, const SceneObject* markersParent) {
    const Mat4 parentMatrix = markersParent ? markersParent->transform.LocalToWorldMatrix() : Mat4::Identity();
    const bool parentMoved = parentMatrix != parentMatrix_;
    if (parentMoved) {
        parentMatrix_ = parentMatrix;
        // Moving the parent moves its children without a SetWorldPos call, so the stored positions
        // are read again.
        for (Entry& entry : entries_) entry.worldPos = entry.marker->GetTransform().Position();
    }
    const ScreenProjector projector(camera);
    const bool viewChanged = !(projector == projector_);
    projector_ = projector;
    if (!viewChanged && !parentMoved && !anyStale_) return;
    anyStale_ = false;
    for (Entry& entry : entries_) {
        // When only some entries are stale, the rest keep their projection, which still holds for
        // the unchanged view.
        if (!viewChanged && !parentMoved && !entry.stale) continue;
        entry.projected = projector.WorldToScreenPoint(entry.worldPos);
        entry.stale = false;
    }
    // Only passes over the whole table count; reprojecting a few stale entries doesn't send
    // FollowView through the followed markers.
    if (viewChanged || parentMoved) ++projection_;
}

void MarkerPickTable::Follow(size_t index, OverlayBatch* iconBatch, OverlayBatch::Slot* iconSlot, float iconWidth,
                             float iconHeight) {
    Entry& entry = entries_[index];
    // A second call for a followed marker replaces its icon data but must not count it twice.
    if (!entry.following) ++following_;
    entry.following = true;
    entry.iconBatch = iconBatch;
    entry.iconSlot = iconSlot;
    entry.iconWidth = iconWidth;
    entry.iconHeight = iconHeight;
}

void MarkerPickTable::StopFollowing(size_t index) {
    Entry& entry = entries_[index];
    if (!entry.following) return;
    entry.following = false;
    entry.iconBatch = nullptr;
    entry.iconSlot = nullptr;
    --following_;
}

void MarkerPickTable::FollowView(const Camera& camera, uint64_t frame, const SceneObject* markersParent,
                                 uint64_t throughViewWakes) {
    // Done before anything is moved, so that the table doesn't place a marker that is awake and
    // places itself. The comparison spares the scan while the wake count stands still.
    if (following_ > 0 && throughViewWakes != checkedWakes_) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].following && !entries_[i].marker->IsResting()) StopFollowing(i);
        }
    }
    checkedWakes_ = throughViewWakes;
    ProjectFrame(camera, frame, markersParent);
    // A view change takes projection_ from 0 to 1 and the followed markers are moved once; in the
    // next still frame both counters are 1 and the loop is skipped.
    if (followedProjection_ == projection_) return;
    followedProjection_ = projection_;
    for (Entry& entry : entries_) {
        if (entry.following) FollowEntry(entry);
    }
}

void MarkerPickTable::FollowEntry(Entry& entry) {
    // As the marker's own GUI pass would place it.
    const Vec3& point = entry.projected;
    const bool inFront = point.z > 0 && point.IsFinite();
    // Behind the camera the last position stays, but inFront is false, so a pick passes the entry
    // over.
    if (inFront) entry.screenPos = {point.x, point.y, 0};
    const bool wasInFront = entry.inFront;
    entry.inFront = inFront;
    OverlayBatch::Slot* icon = entry.iconSlot;
    if (!icon) return;
    if (!inFront) {
        // Not drawn until the point is in front again.
        if (wasInFront) icon->Release();
        return;
    }
    // Centres the icon on the point: at (100, 50) with a size of 20 by 10, the rectangle starts at
    // (90, 45).
    const Rect onScreen{point.x - entry.iconWidth * 0.5f, point.y - entry.iconHeight * 0.5f, entry.iconWidth,
                        entry.iconHeight};
    // The piece was released when the point went behind the camera, so it must be held again
    // before it can be moved.
    if (!wasInFront) icon->Hold(*entry.iconBatch, entry.marker->Object());
    if (icon->MoveHeldRect(*entry.iconBatch, onScreen)) return;
    // A place the icon cannot be drawn at: the marker hands it in itself.
    icon->Release();
    Marker& marker = *entry.marker;
    // Following ends before the wake, so the entry no longer refers to the slot once the marker is
    // in charge of its icon again.
    StopFollowing(marker.pickIndex_);
    marker.Wake();
}

}  // namespace siteview
