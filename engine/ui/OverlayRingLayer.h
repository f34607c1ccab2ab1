// OverlayRingLayer: draws the rings of an overlay instanced, one outline
// mesh per slice count shared by every ring and one small record per ring
// (RingInstance: where it stands on the screen, its radii and colours), so
// that a ring costs tens of bytes on the overlay and a moved ring rewrites
// its record only.
//
// It is a graphic on an overlay root, made by the root's OverlayBatch before
// the batch's own layers: rings are drawn before the batch's icons, panels
// and texts. Rings hand their records in during the GUI pass through Slots,
// by the batch's rules: a slot's ring is drawn in the frames it is set, or
// from a hold until the hold ends; rings are drawn in the order their slots
// were made, and consecutive rings of one outline are one RingRun (one
// instanced draw). The layer keeps the drawn records between frames in a
// RingInstances that the frame's OverlayDraw shares; a ring set anew with
// the same outline has its record rewritten in place, anything else rebuilds
// the records at the next layout.
//
// The layer owns its records and the outlines (RingOutline), which it shares
// with the draw lists; a slot belongs to its ring and frees its entry when it
// is destroyed.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/draw/FrameDrawList.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "engine/ui/DrawnTally.h"
#include "engine/ui/Graphic.h"

namespace siteview {

class Mesh;
class SceneObject;

class OverlayRingLayer : public Cloneable<OverlayRingLayer, Graphic> {
public:
    OverlayRingLayer() = default;
    // A copy starts empty: its rings belong to one overlay.
    OverlayRingLayer(const OverlayRingLayer& other) : Cloneable(other) {}

    // One ring's entry in a layer. A new slot takes its place in the drawing
    // order at once; a copy (of a cloned ring) is a new, empty slot after
    // every slot made before it. Handing it to another layer moves it there.
    class Slot {
    public:
        Slot();
        Slot(const Slot&);
        Slot& operator=(const Slot&) = delete;
        ~Slot();

        // Draws ring with the layer's outline of slices slices in this frame,
        // remembered for a hold; a ring of no slices draws nothing.
        void Set(OverlayRingLayer& layer, int slices, const RingInstance& ring);
        // The record the slot draws in layer, when it has one, and its slice count.
        const RingInstance* Current(const OverlayRingLayer& layer) const;
        int CurrentSlices(const OverlayRingLayer& layer) const;
        // Draws the current record in this frame and every later one without
        // further calls, for a ring that rests (Component::Rest): until the
        // slot is set, released or freed, or shownWhile is no longer active
        // in the hierarchy or is destroyed. False (nothing drawn) without a
        // current record.
        bool Hold(OverlayRingLayer& layer, const SceneObject& shownWhile);
        // Ends a hold, if any; costs nothing for a slot that was not held.
        void Release();
        // The layer the slot was last set in, while it exists.
        OverlayRingLayer* Layer() const { return layer_.Get(); }

    private:
        friend class OverlayRingLayer;

        uint64_t order_;
        Ref<OverlayRingLayer> layer_;
        uint32_t entry_ = 0;
        bool held_ = false;
    };

    // Rings drawn at the last layout, and the instanced draws they took.
    size_t DrawnCount() const { return drawn_->rings.size(); }
    size_t RunCount() const { return drawn_->runs.size(); }
    // How many times the records were rebuilt (rather than kept or rewritten in place).
    uint64_t RebuildCount() const { return rebuildCount_; }
    // Outlines kept, in use or not yet dropped.
    size_t OutlineCount() const { return outlines_.size(); }

protected:
    void PrepareLayout() override;
    std::shared_ptr<const RingInstances> ScreenRings() const override;

private:
    static constexpr uint32_t NOWHERE = UINT32_MAX;
    // A slot's ring: drawn (its record at drawnAt in the drawn records)
    // and/or pending (a record set since, at pendingAt, for the next rebuild).
    struct Entry {
        uint64_t order = 0;
        uint64_t shownFrame = 0;
        const SceneObject* heldWhile = nullptr;
        uint32_t drawnAt = NOWHERE;
        uint32_t pendingAt = NOWHERE;
        uint32_t outline = 0;
        bool live = false;
        bool held = false;

        bool HasRecord() const { return drawnAt != NOWHERE || pendingAt != NOWHERE; }
    };
    struct Pending {
        uint32_t entry;
        RingInstance ring;
    };

    uint64_t Frame() const;
    void Bind(Slot& slot);
    void SetEntry(uint32_t index, int slices, const RingInstance& ring);
    void ClearEntry(uint32_t index);
    const RingInstance* RecordOf(uint32_t index) const;
    // The outline of slices slices (at least 1), made when missing.
    uint32_t OutlineIndex(int slices);
    void MarkShown(uint32_t index);
    void HoldEntry(uint32_t index, const SceneObject& shownWhile);
    void ReleaseEntry(uint32_t index);
    void ReleaseHidden();
    void Free(uint32_t index);
    void Rebuild();

    // A deque: it grows without copying and without the slack of a vector.
    std::deque<Entry> entries_;
    std::vector<uint32_t> freeEntries_;
    // Live entries in drawing order (by their slots' order); freed ones are
    // dropped at the next rebuild.
    std::vector<uint32_t> order_;
    std::vector<Pending> pending_;
    struct Outline {
        int slices;
        std::shared_ptr<const Mesh> mesh;
    };
    std::vector<Outline> outlines_;
    std::shared_ptr<RingInstances> drawn_ = std::make_shared<RingInstances>();
    DrawnTally tally_;
    uint64_t preparedFrame_ = 0;
    bool prepared_ = false;
    bool rebuild_ = false;
    bool rewritten_ = false;
    uint64_t rebuildCount_ = 0;
};

}  // namespace siteview
