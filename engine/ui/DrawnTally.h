// DrawnTally: how many of the pieces an overlay layer drew last still stand
// this frame, so that its layout can tell whether the last drawing still
// holds without visiting every piece. A drawn piece counts as kept in the
// frame it is shown in, or as held while its holder lets it stand unshown.
//
// Each piece keeps its own marks (the frame it was last shown in, whether it
// is held) in the layer's entry; the tally keeps the counts. Its steps are
// inline: a moving frame shows every ring and icon through them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace siteview {

class DrawnTally {
public:
    // The piece is shown in frame; one that is not drawn asks for a rebuild.
    void Show(uint64_t& shownFrame, bool drawn, uint64_t frame, bool& rebuild);
    // The piece is held from now on: counted as held, no longer as kept.
    void Hold(uint64_t& shownFrame, bool& held, bool drawn, uint64_t frame, bool& rebuild);
    void Release(bool& held, bool drawn);

    // Whether some pieces are held and the scene's make-up has changed since
    // this was last asked, so that their holders are worth checking.
    bool HoldersToCheck(uint64_t structureRevision);
    // Whether the drawnCount pieces drawn are exactly those kept in frame and those held.
    bool Stands(size_t drawnCount, uint64_t frame);
    // After a rebuild in frame: drawnCount pieces drawn, heldDrawn of them held.
    void Recount(size_t drawnCount, size_t heldDrawn, uint64_t frame);

private:
    size_t keptDrawn_ = 0;
    uint64_t keptFrame_ = 0;
    size_t heldDrawn_ = 0;
    size_t heldCount_ = 0;
    uint64_t heldCheckedRevision_ = 0;
};

inline void DrawnTally::Show(uint64_t& shownFrame, bool drawn, uint64_t frame, bool& rebuild) {
    if (shownFrame == frame) return;
    shownFrame = frame;
    if (keptFrame_ != frame) {
        keptFrame_ = frame;
        keptDrawn_ = 0;
    }
    if (drawn) {
        ++keptDrawn_;
    } else {
        rebuild = true;
    }
}

inline void DrawnTally::Hold(uint64_t& shownFrame, bool& held, bool drawn, uint64_t frame, bool& rebuild) {
    if (held) return;
    if (shownFrame == frame && drawn && keptFrame_ == frame) --keptDrawn_;
    shownFrame = 0;
    held = true;
    ++heldCount_;
    if (drawn) {
        ++heldDrawn_;
    } else {
        rebuild = true;
    }
}

inline void DrawnTally::Release(bool& held, bool drawn) {
    if (!held) return;
    held = false;
    --heldCount_;
    if (drawn) --heldDrawn_;
}

inline bool DrawnTally::HoldersToCheck(uint64_t structureRevision) {
    const bool changed = heldCount_ > 0 && structureRevision != heldCheckedRevision_;
    heldCheckedRevision_ = structureRevision;
    return changed;
}

inline bool DrawnTally::Stands(size_t drawnCount, uint64_t frame) {
    if (keptFrame_ != frame) keptDrawn_ = 0;
    return keptDrawn_ + heldDrawn_ == drawnCount;
}

inline void DrawnTally::Recount(size_t drawnCount, size_t heldDrawn, uint64_t frame) {
    heldDrawn_ = heldDrawn;
    keptFrame_ = frame;
    keptDrawn_ = drawnCount - heldDrawn;
}

}  // namespace siteview
