// UiRect: the layout rectangle of an overlay element.
//
// The rectangle has a size in pixels and a pivot, the point of the rectangle
// (0..1 across and up; (0.5, 0.5) is its centre) that sits at the object's
// origin. The object's transform places the pivot: in the Canvas's frame its
// position is in screen pixels from the bottom-left, and its local scale and
// z rotation (and those of the parents below the Canvas) scale and turn the
// rectangle about the pivot. See OverlaySpace for the frame.
//
// Anchoring is optional: an anchored rectangle has its pivot put, at every
// overlay layout, at a point of its parent's rectangle (0..1 across and up;
// for a child of the Canvas, or of an object without a UiRect, the view)
// plus an offset in pixels, so that it keeps its place when the view is
// resized. Anchoring overrides the position set by SetScreenPosition at the
// next layout.
//
// Graphics on the same object rebuild their meshes when the size or the
// pivot changes; any change of the size, pivot or anchoring wakes their
// drawers (Graphic::SetDrawer).
//
// An element that lays out and draws its whole hierarchy itself (through the
// overlay batch) marks its rectangle laid out by its owner: the overlay
// layout then skips the object and everything under it, so that thousands of
// such elements cost the layout nothing. It is for hierarchies whose
// graphics are all drawn by the owner and whose rectangles are not anchored.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/ui/Rect.h"

namespace siteview {

class UiRect : public Cloneable<UiRect> {
public:
    UiRect() = default;
    UiRect(const UiRect& other);

    // The object's UiRect, added when it has none.
    static UiRect& GetOrAdd(SceneObject& object);

    Vec2 Size() const { return size_; }
    // A size that is not finite is ignored; negative sides become 0.
    void SetSize(Vec2 size);
    Vec2 Pivot() const { return pivot_; }
    // A pivot that is not finite is ignored.
    void SetPivot(Vec2 pivot);
    // The rectangle in the object's own frame, where the pivot is (0, 0).
    Rect LocalRect() const;

    Vec3 ScreenPosition() const;
    void SetScreenPosition(const Vec3& position);

    // point: 0..1 of the parent's rectangle; offset: pixels. Values that are
    // not finite are ignored.
    void AnchorTo(Vec2 point, Vec2 offset);
    void ClearAnchor();
    bool IsAnchored() const { return anchored_; }
    Vec2 AnchorPoint() const { return anchor_ ? anchor_->point : Vec2{}; }
    Vec2 AnchorOffset() const { return anchor_ ? anchor_->offset : Vec2{}; }

    bool IsLaidOutByOwner() const { return laidOutByOwner_; }
    // A change counts as one of the scene's make-up (Scene::StructureRevision):
    // the overlay layout keeps its walk while the make-up stays.
    void SetLaidOutByOwner(bool byOwner);

    // Counts the changes of size, pivot and anchoring: whoever keeps what it
    // drew from the rectangle compares it to tell whether it must redo that.
    uint64_t Revision() const { return revision_; }

private:
    void NoteChange();

    // Where an anchored rectangle stands; made at the first anchoring and
    // kept, so that most rectangles, never anchored, do without.
    struct Anchor {
        Vec2 point;
        Vec2 offset;
    };

    bool anchored_ = false;
    bool laidOutByOwner_ = false;
    Vec2 size_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
    uint64_t revision_ = 0;
    std::unique_ptr<Anchor> anchor_;
};

}  // namespace siteview
