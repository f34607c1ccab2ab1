// UiRect: size, pivot, screen placement and anchoring of a layout rectangle.
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OverlaySpace.h"

namespace siteview {
namespace {

// Keeps the size, pivot and anchor of an overlay rectangle and tells its drawers about changes.
// Size, pivot and anchor values that are not finite are dropped before anything is stored.
// Accepted ones go through NoteChange, which raises the revision and wakes the graphics on the
// same object. The screen position is not stored here but worked out from the object's transforms.
bool IsFinite(Vec2 value) { return std::isfinite(value.x) && std::isfinite(value.y); }

}  // namespace

// The anchor is owned through a unique_ptr, so the copy gets an Anchor of its own and later
// anchoring of one leaves the other alone.
UiRect::UiRect(const UiRect& other)
    : Cloneable(other),
      anchored_(other.anchored_),
      laidOutByOwner_(other.laidOutByOwner_),
      size_(other.size_),
      pivot_(other.pivot_),
      revision_(other.revision_),
      anchor_(other.anchor_ ? std::make_unique<Anchor>(*other.anchor_) : nullptr) {}

UiRect& UiRect::GetOrAdd(SceneObject& object) {
    if (UiRect* existing = object.GetComponent<UiRect>()) return *existing;
    return object.AddComponent<UiRect>();
}

void UiRect::SetLaidOutByOwner(bool byOwner) {
    if (byOwner == laidOutByOwner_) return;
    laidOutByOwner_ = byOwner;
    Object().GetScene().NoteStructureChange();
}

void UiRect::SetSize(Vec2 size) {
    if (!IsFinite(size)) return;
    const Vec2 clamped{std::max(size.x, 0.0f), std::max(size.y, 0.0f)};
    // Compared after clamping, so a width of -5 on a rectangle already 0 wide wakes nobody.
    if (clamped.x == size_.x && clamped.y == size_.y) return;
    size_ = clamped;
    NoteChange();
}

void UiRect::SetPivot(Vec2 pivot) {
    if (!IsFinite(pivot) || (pivot.x == pivot_.x && pivot.y == pivot_.y)) return;
    pivot_ = pivot;
    NoteChange();
}

void UiRect::NoteChange() {
    ++revision_;
    for (const auto& component : Object().Components()) {
        if (const auto* graphic = dynamic_cast<const Graphic*>(component.get())) graphic->WakeDrawer();
    }
}

// A 100 by 100 rectangle with pivot (0.5, 0.5) gives x = -50, y = -50.
Rect UiRect::LocalRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }

Vec3 UiRect::ScreenPosition() const { return ScreenPositionOf(Object()); }

void UiRect::SetScreenPosition(const Vec3& position) { SetScreenPositionOf(Object(), position); }

void UiRect::AnchorTo(Vec2 point, Vec2 offset) {
    if (!IsFinite(point) || !IsFinite(offset)) return;
    anchored_ = true;
    if (!anchor_) anchor_ = std::make_unique<Anchor>();
    anchor_->point = point;
    anchor_->offset = offset;
    NoteChange();
}

void UiRect::ClearAnchor() {
    // The Anchor itself stays, so AnchorPoint and AnchorOffset still return the last values.
    anchored_ = false;
    NoteChange();
}

}  // namespace siteview
