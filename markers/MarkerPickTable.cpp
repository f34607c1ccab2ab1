// MarkerPickTable: adding and swap-removing entries, and the projection pass.
#include "markers/MarkerPickTable.h"

#include "engine/camera/Camera.h"
#include "engine/scene/SceneObject.h"
#include "markers/Marker.h"

namespace siteview {

size_t MarkerPickTable::Add(Marker& marker) {
    Entry entry;
    entry.screenPos = marker.ScreenPos();
    entry.radius = marker.ValidClickRangeRadius();
    entry.marker = &marker;
    entry.worldPos = marker.GetTransform().Position();
    entries_.push_back(entry);
    return entries_.size() - 1;
}

void MarkerPickTable::Remove(size_t index) {
    if (index >= entries_.size()) return;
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
}

const Vec3& MarkerPickTable::Projected(size_t index, const Camera& camera, uint64_t frame,
                                       const SceneObject* markersParent) {
    if (!projectedOnce_ || frame != projectedFrame_) {
        projectedOnce_ = true;
        projectedFrame_ = frame;
        ProjectAll(camera, markersParent);
    }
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
        for (Entry& entry : entries_) entry.worldPos = entry.marker->GetTransform().Position();
    }
    const ScreenProjector projector(camera);
    const bool viewChanged = !(projector == projector_);
    projector_ = projector;
    for (Entry& entry : entries_) {
        if (!viewChanged && !parentMoved && !entry.stale) continue;
        entry.projected = projector.WorldToScreenPoint(entry.worldPos);
        entry.stale = false;
    }
}

}  // namespace siteview
