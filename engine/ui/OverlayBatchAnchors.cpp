// OverlayBatch: the anchors of elements that stand over world points, and
// the pass that places them and moves their pieces when only the view moved.
#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/OverlayBatch.h"

namespace siteview {

// An Anchor is a handle: it holds an index into its batch's anchors_, and the batch keeps the
// record itself. Follow checks and fills the record, and FollowAnchors later visits the following
// records when the camera's projector has changed. FollowAnchor then writes the element's scale
// and position and hands each piece's matrix to MoveHeldRecord, which writes the piece at once or
// notes it for later. The count followingAnchors_ must match the records whose following flag is
// set, because a count of zero ends the pass before the camera is asked for.
OverlayBatch::Anchor::~Anchor() {
    if (Record()) batch_.Get()->FreeAnchor(record_);
}

// The index means something only in the batch that gave it out, so the reference must resolve and
// the serials must agree. Null means there is no record, and the callers then do nothing or give a
// default.
OverlayBatch::AnchorRecord* OverlayBatch::Anchor::Record() const {
    OverlayBatch* batch = batch_.Get();
    if (!batch || batch->serial_ != batchSerial_) return nullptr;
    return &batch->anchors_[record_];
}

bool OverlayBatch::Anchor::Follow(OverlayBatch& batch, SceneObject& element, const AnchorRule& rule,
                                  std::span<const AnchorPiece> pieces) {
    // Stopping comes before the checks, so a refused call leaves the anchor not following instead
    // of still on its old element.
    Stop();
    if (pieces.size() > MAX_ANCHOR_PIECES) return false;
    for (const AnchorPiece& piece : pieces) {
        // FollowAnchor releases and moves these pieces as held records, so each one must belong to
        // this batch and be held already.
        if (piece.slot->batchSerial_ != batch.serial_ || !batch.states_[piece.slot->record_].held) return false;
    }
    // A record already owned in this batch is reused. Otherwise the old one is given back first,
    // while record_ still names it.
    if (batchSerial_ != batch.serial_) {
        if (Record()) batch_.Get()->FreeAnchor(record_);
        if (batch.freeAnchors_.empty()) {
            record_ = static_cast<uint32_t>(batch.anchors_.size());
            batch.anchors_.emplace_back();
        } else {
            record_ = batch.freeAnchors_.back();
            batch.freeAnchors_.pop_back();
        }
        batch_ = MakeRef(batch);
        batchSerial_ = batch.serial_;
    }
    AnchorRecord& anchor = batch.anchors_[record_];
    // Resetting the whole record also clears the piece matrices of an earlier, longer list.
    anchor = AnchorRecord{};
    anchor.live = true;
    anchor.following = true;
    anchor.element = &element;
    anchor.rule = rule;
    anchor.pieceCount = pieces.size();
    for (size_t i = 0; i < pieces.size(); ++i) {
        anchor.pieces[i] = pieces[i].slot->record_;
        anchor.inElement[i] = pieces[i].inElement;
    }
    // Stop above has already taken an earlier follow off the count, so following again adds one
    // and not two.
    ++batch.followingAnchors_;
    return true;
}

void OverlayBatch::Anchor::Stop() {
    if (Record()) batch_.Get()->StopFollowing(record_);
}

bool OverlayBatch::Anchor::IsFollowed() const {
    const AnchorRecord* anchor = Record();
    return anchor && anchor->following;
}

bool OverlayBatch::Anchor::InFront() const {
    const AnchorRecord* anchor = Record();
    return !anchor || anchor->inFront;
}

void OverlayBatch::StopFollowing(uint32_t index) {
    AnchorRecord& anchor = anchors_[index];
    // FreeAnchor also comes here for records that have stopped, and those must not lower the count
    // again.
    if (!anchor.following) return;
    anchor.following = false;
    --followingAnchors_;
}

void OverlayBatch::FreeAnchor(uint32_t index) {
    // This must precede the reset, which wipes the flag that decides whether the count drops.
    StopFollowing(index);
    anchors_[index] = AnchorRecord{};
    freeAnchors_.push_back(index);
}

void OverlayBatch::FollowAnchors() {
    if (followingAnchors_ == 0) return;
    const Camera* camera = Object().GetScene().MainCamera();
    if (!camera) return;
    const ScreenProjector& projector = ProjectorFor(*camera);
    // Elements that started following in this frame placed themselves for it.
    if (projector == anchorsProjector_) return;
    anchorsProjector_ = projector;
    for (uint32_t index = 0; index < anchors_.size(); ++index) {
        AnchorRecord& anchor = anchors_[index];
        if (!anchor.following) continue;
        const SceneObject& element = *anchor.element;
        if (element.IsDestroyed() || !element.ActiveInHierarchy()) {
            // The element does not resume when it becomes active again; Follow has to be called
            // anew.
            StopFollowing(index);
            continue;
        }
        FollowAnchor(anchor, projector);
    }
}

void OverlayBatch::FollowAnchor(AnchorRecord& anchor, const ScreenProjector& projector) {
    Transform& transform = anchor.element->transform;
    const AnchorRule& rule = anchor.rule;
    float scale = 1;
    if (rule.autoScale) {
        scale = rule.scale.At(Vec3::Distance(projector.Position(), rule.world));
        const Vec3 scaled{scale, scale, scale};
        if (transform.LocalScale() != scaled) transform.SetLocalScale(scaled);
    }
    const Vec3 point = projector.WorldToScreenPoint(rule.world);
    // A point at or behind the viewer has no usable place on the screen, and neither has one with
    // an infinite or undefined coordinate.
    const bool inFront = point.z > 0 && point.IsFinite();
    const std::span<const uint32_t> pieces(anchor.pieces.data(), anchor.pieceCount);
    if (!inFront) {
        // Not drawn until the point is in front again.
        if (anchor.inFront) {
            for (const uint32_t record : pieces) Release(record);
        }
        anchor.inFront = false;
        return;
    }
    // The offset shrinks with the element: a baseOffset of 40 at scale 0.5 raises y by 20.
    const Vec3 screen{point.x, point.y + scale * rule.baseOffset, point.z};
    if (screen.IsFinite() && transform.LocalPosition() != screen) transform.SetLocalPosition(screen);
    // Read after scale and position are set. The local matrix serves as the whole way to the
    // screen, as it does in the layout for a direct child of a Canvas.
    const Mat4 elementToScreen = transform.LocalMatrix();
    for (size_t i = 0; i < pieces.size(); ++i) {
        // Pieces were released when the point went behind, so they are held again before they
        // move. The flag changes only after the loop, so that every piece sees the old value.
        if (!anchor.inFront) HoldRecord(pieces[i], *anchor.element);
        const std::optional<Mat4>& inElement = anchor.inElement[i];
        MoveHeldRecord(pieces[i], inElement ? elementToScreen * *inElement : elementToScreen);
    }
    anchor.inFront = true;
}

void OverlayBatch::MoveHeldRecord(uint32_t index, const Mat4& toScreen) {
    Record& record = records_[index];
    if (record.content.toScreen == toScreen) return;
    record.content.toScreen = toScreen;
    NoteMovedHeld(index);
}

void OverlayBatch::NoteMovedHeld(uint32_t index) {
    // Written at once while the record is at hand, unless it must wait for
    // the frame's moves or a rebuild.
    if (states_[index].drawn && !records_[index].moved && !rebuild_ && WriteInPlace(index)) {
        movedInPlace_ = true;
        return;
    }
    NoteMoved(index);
}

}  // namespace siteview
