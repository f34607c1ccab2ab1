// OverlayRingLayer: the rings' entries, their holds, and the drawn records
// kept between frames.
#include "engine/ui/OverlayRingLayer.h"

#include "engine/draw/RingOutline.h"
#include "engine/graphics/Mesh.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/DrawingOrder.h"

namespace siteview {
namespace {

// Outlines kept for rings that no longer use them are dropped at a rebuild
// once there are more than this many.
constexpr size_t OUTLINE_SLACK = 8;

}  // namespace

// ---- Slots ----

OverlayRingLayer::Slot::Slot() : order_(NewOverlayStamp()) {}

// A copy shares neither layer nor entry with its source, so the two never free the same entry. It
// takes its own stamp, and with it its own place in the drawing order.
OverlayRingLayer::Slot::Slot(const Slot&) : order_(NewOverlayStamp()) {}

OverlayRingLayer::Slot::~Slot() {
    if (OverlayRingLayer* layer = layer_.Get()) layer->Free(entry_);
}

void OverlayRingLayer::Slot::Set(OverlayRingLayer& layer, int slices, const RingInstance& ring) {
    // Binding comes first, because entry_ is valid for this layer only afterwards. Any hold then
    // ends: a ring that is set counts for this frame alone unless Hold is called again.
    layer.Bind(*this);
    layer.ReleaseEntry(entry_);
    held_ = false;
    if (slices <= 0) {
        // With no slices the ring disappears, but the slot keeps its entry and its place in the
        // order for a later Set.
        layer.ClearEntry(entry_);
        return;
    }
    layer.SetEntry(entry_, slices, ring);
}

// Null when the slot is bound to another layer or has no record. The pointer leads into pending_
// or the drawn array, so it must not be kept across a later Set or rebuild.
const RingInstance* OverlayRingLayer::Slot::Current(const OverlayRingLayer& layer) const {
    return layer_.Get() == &layer ? layer.RecordOf(entry_) : nullptr;
}

int OverlayRingLayer::Slot::CurrentSlices(const OverlayRingLayer& layer) const {
    // An entry's outline index has meaning only while it has a record, so this is tested before
    // outlines_ is indexed.
    if (!Current(layer)) return 0;
    return layer.outlines_[layer.entries_[entry_].outline].slices;
}

bool OverlayRingLayer::Slot::Hold(OverlayRingLayer& layer, const SceneObject& shownWhile) {
    // Only an existing record can be held; on false the caller has to Set the ring first.
    if (!Current(layer)) return false;
    layer.HoldEntry(entry_, shownWhile);
    held_ = true;
    return true;
}

void OverlayRingLayer::Slot::Release() {
    if (!held_) return;
    held_ = false;
    // ReleaseHidden may have ended the hold already without the slot knowing; ReleaseEntry then
    // does nothing.
    if (OverlayRingLayer* layer = layer_.Get()) layer->ReleaseEntry(entry_);
}

// ---- Entries ----

uint64_t OverlayRingLayer::Frame() const { return Object().GetScene().FrameCount(); }

void OverlayRingLayer::Bind(Slot& slot) {
    if (slot.layer_.Get() == this) return;
    if (OverlayRingLayer* previous = slot.layer_.Get()) previous->Free(slot.entry_);
    uint32_t index;
    if (freeEntries_.empty()) {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        // Rebuild offers an index here only after taking it out of order_, so no index stands in
        // the order twice.
        index = freeEntries_.back();
        freeEntries_.pop_back();
        entries_[index] = Entry{};
    }
    Entry& entry = entries_[index];
    entry.order = slot.order_;
    entry.live = true;
    InsertInDrawingOrder(order_, index, slot.order_, [this](uint32_t other) { return entries_[other].order; });
    slot.layer_ = MakeRef(*this);
    slot.entry_ = index;
}

void OverlayRingLayer::SetEntry(uint32_t index, int slices, const RingInstance& ring) {
    Entry& entry = entries_[index];
    const bool sameOutline = entry.HasRecord() && outlines_[entry.outline].slices == slices;
    const uint32_t outlineIndex = sameOutline ? entry.outline : OutlineIndex(slices);
    // A ring that keeps its place and its outline is overwritten in the drawn array, which costs a
    // new version but no rebuild. Another slice count, say 48 after 32, changes the runs and goes
    // the long way through pending_.
    if (entry.drawnAt != NOWHERE && entry.pendingAt == NOWHERE && entry.outline == outlineIndex) {
        RingInstance& drawn = drawn_->rings[entry.drawnAt];
        if (!(drawn == ring)) {
            drawn = ring;
            rewritten_ = true;
        }
    } else if (entry.pendingAt != NOWHERE) {
        // No rebuild is requested here: the one asked for when this record was queued is still
        // due.
        pending_[entry.pendingAt].ring = ring;
        entry.outline = outlineIndex;
    } else {
        entry.pendingAt = static_cast<uint32_t>(pending_.size());
        pending_.push_back({index, ring});
        entry.outline = outlineIndex;
        rebuild_ = true;
    }
    MarkShown(index);
}

void OverlayRingLayer::ClearEntry(uint32_t index) {
    Entry& entry = entries_[index];
    if (entry.drawnAt != NOWHERE) rebuild_ = true;
    // The queued record stays as a marked gap, since erasing it would shift the positions other
    // entries hold in pendingAt.
    if (entry.pendingAt != NOWHERE) pending_[entry.pendingAt].entry = NOWHERE;
    entry.pendingAt = NOWHERE;
    // Rebuild would still draw a held entry, so callers release the hold before clearing.
    entry.shownFrame = 0;
}

const RingInstance* OverlayRingLayer::RecordOf(uint32_t index) const {
    const Entry& entry = entries_[index];
    // A queued record is newer than the drawn one and goes first.
    if (entry.pendingAt != NOWHERE) return &pending_[entry.pendingAt].ring;
    if (entry.drawnAt != NOWHERE) return &drawn_->rings[entry.drawnAt];
    return nullptr;
}

uint32_t OverlayRingLayer::OutlineIndex(int slices) {
    // There is one outline per slice count, which lets Rebuild tell runs apart by comparing mesh
    // pointers.
    for (size_t i = 0; i < outlines_.size(); ++i) {
        if (outlines_[i].slices == slices) return static_cast<uint32_t>(i);
    }
    outlines_.push_back({slices, MakeRingOutline(slices)});
    return static_cast<uint32_t>(outlines_.size() - 1);
}

void OverlayRingLayer::MarkShown(uint32_t index) {
    Entry& entry = entries_[index];
    tally_.Show(entry.shownFrame, entry.drawnAt != NOWHERE, Frame(), rebuild_);
}

void OverlayRingLayer::HoldEntry(uint32_t index, const SceneObject& shownWhile) {
    Entry& entry = entries_[index];
    // Set before the early return, so holding again can change the watched object without being
    // tallied twice.
    entry.heldWhile = &shownWhile;
    if (entry.held) return;
    tally_.Hold(entry.shownFrame, entry.held, entry.drawnAt != NOWHERE, Frame(), rebuild_);
}

void OverlayRingLayer::ReleaseEntry(uint32_t index) {
    Entry& entry = entries_[index];
    if (!entry.held) return;
    tally_.Release(entry.held, entry.drawnAt != NOWHERE);
    entry.heldWhile = nullptr;
}

void OverlayRingLayer::ReleaseHidden() {
    if (!tally_.HoldersToCheck(Object().GetScene().StructureRevision())) return;
    for (const uint32_t index : order_) {
        const Entry& entry = entries_[index];
        if (!entry.held) continue;
        // A held ring's object outlives its entry: the slot frees the entry
        // when the ring is destroyed.
        const SceneObject* object = entry.heldWhile;
        if (object && !object->IsDestroyed() && object->ActiveInHierarchy()) continue;
        // Releasing leaves order_ untouched, so it can be done inside this loop.
        ReleaseEntry(index);
    }
}

void OverlayRingLayer::Free(uint32_t index) {
    ReleaseEntry(index);
    ClearEntry(index);
    // Dropped from the drawing order, and reusable, at the next rebuild.
    entries_[index].live = false;
}

// ---- The frame ----

void OverlayRingLayer::PrepareLayout() {
    const uint64_t frame = Frame();
    // Only the first call in a frame does the work; flags raised after it stay set for the next
    // frame.
    if (prepared_ && preparedFrame_ == frame) return;
    prepared_ = true;
    preparedFrame_ = frame;
    // A drawn ring that was neither set nor held this frame is gone.
    ReleaseHidden();
    // Asked after ReleaseHidden, so that holds which have just ended no longer count.
    if (!tally_.Stands(drawn_->rings.size(), frame)) rebuild_ = true;
    if (rebuild_) {
        Rebuild();
    } else if (rewritten_) {
        // The drawn array was changed in place behind the same pointer, so the version is what
        // shows the change. Rebuild raises it on its own.
        ++drawn_->version;
    }
    rewritten_ = false;
}

void OverlayRingLayer::Rebuild() {
    rebuild_ = false;
    ++rebuildCount_;
    const uint64_t frame = Frame();
    // Dead entries leave first, so the passes below meet live ones only.
    std::erase_if(order_, [this](uint32_t index) {
        if (entries_[index].live) return false;
        freeEntries_.push_back(index);
        return true;
    });

    const auto shown = [frame](const Entry& entry) {
        return entry.HasRecord() && (entry.shownFrame == frame || entry.held);
    };
    size_t count = 0;
    for (const uint32_t index : order_) count += shown(entries_[index]) ? 1 : 0;
    std::vector<RingInstance> rings;
    rings.reserve(count);
    std::vector<RingRun> runs;
    std::vector<bool> outlineUsed(outlines_.size(), false);
    size_t heldDrawn = 0;
    for (const uint32_t index : order_) {
        Entry& entry = entries_[index];
        if (!shown(entry)) {
            // A ring not shown loses its record here, so Hold fails for it until it is Set again.
            entry.drawnAt = NOWHERE;
            entry.pendingAt = NOWHERE;
            continue;
        }
        // Fetched before drawnAt and pendingAt are overwritten, as RecordOf reads both. The
        // reference stays good because the old arrays are replaced only after the loop.
        const RingInstance& record = *RecordOf(index);
        entry.drawnAt = static_cast<uint32_t>(rings.size());
        entry.pendingAt = NOWHERE;
        rings.push_back(record);
        const std::shared_ptr<const Mesh>& outline = outlines_[entry.outline].mesh;
        // Only neighbours share a run, because drawing order must hold: outlines A, A, B, A give
        // runs starting at 0, 2 and 3 with counts 2, 1 and 1. The start is size minus one since
        // the ring is already in the array.
        if (runs.empty() || runs.back().outline != outline) runs.push_back({outline, rings.size() - 1, 0});
        ++runs.back().count;
        outlineUsed[entry.outline] = true;
        if (entry.held) ++heldDrawn;
    }
    // The records set since the last rebuild can be as many as the rings;
    // their room is given back rather than kept for the next one.
    std::vector<Pending>().swap(pending_);
    // The shared object is refilled and not replaced, so holders of an earlier ScreenRings result
    // see the new rings.
    drawn_->rings = std::move(rings);
    drawn_->runs = std::move(runs);
    ++drawn_->version;
    tally_.Recount(drawn_->rings.size(), heldDrawn, frame);

    if (outlines_.size() > OUTLINE_SLACK) {
        // Every live entry with a record is drawn now, so the used outlines are
        // all that entries point at.
        std::vector<uint32_t> renumbered(outlines_.size(), 0);
        std::vector<Outline> kept;
        for (size_t i = 0; i < outlines_.size(); ++i) {
            if (!outlineUsed[i]) continue;
            // Used outlines close up in their old order: if only 1 and 4 are used, they become 0
            // and 1.
            renumbered[i] = static_cast<uint32_t>(kept.size());
            kept.push_back(std::move(outlines_[i]));
        }
        outlines_ = std::move(kept);
        for (const uint32_t index : order_) {
            Entry& entry = entries_[index];
            // Nothing is pending any more, so drawnAt alone tells whether the entry has a record.
            // The zero for the rest is a filler that is not read as an outline.
            entry.outline = entry.drawnAt != NOWHERE ? renumbered[entry.outline] : 0;
        }
    }
}

std::shared_ptr<const RingInstances> OverlayRingLayer::ScreenRings() const {
    return drawn_->rings.empty() ? nullptr : drawn_;
}

}  // namespace siteview
