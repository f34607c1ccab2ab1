// OverlayBatch: draws the many small overlay pieces of markers and info
// windows (rings, icons, panels, text lines) in a few draws instead of one
// draw per piece, and keeps them between frames so that a frame costs what
// changed.
//
// It is a component on an overlay root (the object with the Canvas). In the
// GUI pass, elements hand it what they would have drawn, in screen pixels:
// meshes, textured rectangles and text lines. At the overlay layout of the
// same frame it merges them into one mesh per (layer, texture) and hands
// each merged mesh to one OverlayBatchLayer graphic on its object, which the
// overlay layout records as one draw. Layers are drawn in the order of Layer
// (meshes of the Rings layer, then icons, then panels, then texts); text
// lines are built from a GlyphAtlas, so all lines of a page of glyphs are one
// draw. So the number of draws follows the number of distinct icon pictures
// and glyph pages, not the number of markers. Ring markers are not merged
// here: the batch makes an OverlayRingLayer ahead of its own layers, which
// draws them instanced (Rings()).
//
// Pieces are drawn only in the frames they are handed in (what is not handed
// in is not drawn), but the batch remembers them. An element keeps its pieces
// in Slots: each frame it either hands a slot new content or, knowing nothing
// changed, keeps it (Slot::Keep, which costs next to nothing) or moves it
// (Slot::Move, a new placement for the same look). The merged
// arrays stay as they are while every piece is kept; a piece that only moved
// (its placement or its rectangle) has its positions rewritten in place; a
// piece that appears, disappears or changes its look rebuilds the merged
// arrays. Within a layer, kept pieces are drawn in the order their slots were
// made (the order of the elements' creation, as the GUI pass visits them),
// then the pieces handed in with the Add calls, in the order they came.
//
// Elements that stand over world points (info windows) and rest while only
// the view moves hand the batch an Anchor: a flat record of the point, the
// offset, the distance scale and the held pieces in the element's frame.
// In each frame whose view moved, the batch places those elements and
// rewrites their pieces' positions from that array at its layout, without
// visiting the elements' components or graphics.
//
// The batch owns its layers (components on its object), the glyph atlas and
// the records of the slots and anchors; a slot or an anchor belongs to its
// element and frees its record when it is destroyed. Elements that hand
// their graphics to the batch switch off those graphics' own draws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/camera/ScreenProjector.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "engine/text/FontStyle.h"
#include "engine/ui/DistanceScale.h"
#include "engine/ui/DrawnTally.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAlignment.h"

namespace siteview {

class Camera;
class Font;
class Graphic;
class Mesh;
class OverlayBatchLayer;
class OverlayRingLayer;
class SceneObject;
class Text;
class Texture;

class OverlayBatch : public Cloneable<OverlayBatch> {
public:
    enum class Layer { Rings, Icons, Panels, Texts };
    static constexpr size_t LAYER_COUNT = 4;

    OverlayBatch();
    // A copy starts empty: pieces, layers and glyphs belong to one overlay.
    OverlayBatch(const OverlayBatch& other);

    // The batch of an overlay root object, added when it has none.
    static OverlayBatch& Of(SceneObject& canvasObject);
    // The batch of the element's nearest Canvas, or null outside any Canvas.
    static OverlayBatch* ForElement(const SceneObject& element);
    // An element's remembered batch: looked up again only when the element's
    // parent changed or the batch is gone, which saves a walk up the
    // hierarchy per element per frame.
    class Link {
    public:
        OverlayBatch* For(const SceneObject& element);

    private:
        Ref<OverlayBatch> batch_;
        const SceneObject* parent_ = nullptr;
    };

    // One piece an element keeps in a batch from frame to frame. A new slot
    // takes its place in the drawing order at once; it draws nothing until
    // it is handed content, and only in the frames it is handed content or
    // kept. Handing it to another batch moves it there. A copy (of a cloned
    // element) is a new, empty slot that takes its place after every slot
    // made before it: so is a slot copied by a growing vector, and a vector
    // of slots is reserved before they are made. An element that makes its
    // slot only when it first draws takes the slot's place early (NewOrder)
    // and makes the slot with it: the slot then stands where one made at
    // that time would.
    class Slot {
    public:
        Slot();
        explicit Slot(uint64_t order) : order_(order) {}
        Slot(const Slot&);
        Slot& operator=(const Slot&) = delete;
        ~Slot();

        // As OverlayBatch::AddMesh, AddRect and AddGraphic, for this frame and
        // remembered for the next.
        void SetMesh(OverlayBatch& batch, Layer layer, std::shared_ptr<const Mesh> mesh, const Mat4& toScreen,
                     Color tint, std::shared_ptr<const Texture> texture = nullptr);
        void SetRect(OverlayBatch& batch, Layer layer, std::shared_ptr<const Texture> texture, const Rect& rect,
                     const Mat4& toScreen, Color tint);
        bool SetGraphic(OverlayBatch& batch, const Graphic& graphic, const Mat4& toScreen);
        // Draws in this frame what the slot drew last in that batch; false
        // (and nothing drawn) when it was handed nothing there.
        bool Keep(OverlayBatch& batch);
        // As Keep, with the piece mapped to the screen by toScreen from now
        // on: a move that rewrites its positions only.
        bool Move(OverlayBatch& batch, const Mat4& toScreen);
        // As Move, for a rectangle piece (SetRect) that keeps its look and
        // its placement and stands in another rectangle: false (and nothing
        // drawn) when the slot holds no rectangle there, or rect draws
        // nothing (which SetRect tells the batch).
        bool MoveRect(OverlayBatch& batch, const Rect& rect);
        // As MoveRect for a held slot, which stays held: false (and nothing
        // changed) when the slot is not held there.
        bool MoveHeldRect(OverlayBatch& batch, const Rect& rect);
        // As Keep, for this frame and every later one without further calls,
        // for an element that rests (Component::Rest): until the slot is
        // handed content, kept, moved or freed, or shownWhile is no longer
        // active in the hierarchy or is destroyed.
        bool Hold(OverlayBatch& batch, const SceneObject& shownWhile);
        // Ends a hold, if any: the piece is drawn again only in the frames it
        // is handed in or kept. An element that woke from a rest releases its
        // slots before it hands them in anew.
        void Release();

        // A place in the drawing order, taken now, for a slot made later.
        static uint64_t NewOrder();

    private:
        friend class OverlayBatch;

        uint64_t order_;
        Ref<OverlayBatch> batch_;
        uint64_t batchSerial_ = 0;
        uint32_t record_ = 0;
        // Held since the last Release (the batch may have ended the hold
        // itself): Release costs nothing for a slot that was not held.
        bool held_ = false;
    };

    // What an element that stands over a world point follows while only the
    // view moves (Anchor): scaled by the camera's distance to world (when
    // autoScale), it stands the scaled baseOffset pixels above world's
    // screen point.
    struct AnchorRule {
        Vec3 world;
        float baseOffset = 0;
        bool autoScale = true;
        DistanceScale scale;
    };
    // One piece of an anchored element: its slot, held in the batch, and the
    // frame it is drawn in within the element's (none: the element's own).
    struct AnchorPiece {
        const Slot* slot = nullptr;
        std::optional<Mat4> inElement;
    };
    static constexpr size_t MAX_ANCHOR_PIECES = 4;

private:
    struct AnchorRecord;

public:
    // An element's standing over a world point, which the batch keeps up
    // while the element rests through view changes
    // (Component::RestThroughViewChanges). The element must be a child of
    // the batch's object, which it is placed in directly (its local position
    // is its screen position), and its pieces drawn in its own frame or its
    // children's. At the layout of each frame whose view moved, the batch
    // places the element as the element would place itself (its local scale
    // and, while the point is in front of the camera, its local position),
    // from one flat array, and moves its held pieces with it; while the
    // point is behind the camera the pieces are not drawn. Following ends
    // with Stop (the element placing itself again) or once the element is no
    // longer active in the hierarchy. The anchor belongs to its element and
    // frees its record when it is destroyed; a copy is a new, idle anchor.
    class Anchor {
    public:
        Anchor() = default;
        Anchor(const Anchor&) {}
        Anchor& operator=(const Anchor&) = delete;
        ~Anchor();

        // Starts following, the point being in front of the camera; false
        // (and nothing followed) when some piece is not held in this batch
        // or there are more than MAX_ANCHOR_PIECES.
        bool Follow(OverlayBatch& batch, SceneObject& element, const AnchorRule& rule,
                    std::span<const AnchorPiece> pieces);
        void Stop();
        bool IsFollowed() const;
        // Whether the point was in front of the camera when the batch last
        // placed the element (true at Follow, kept after Stop); true for an
        // anchor that never followed.
        bool InFront() const;

    private:
        friend class OverlayBatch;
        // The anchor's record, or null when it has none in a live batch.
        AnchorRecord* Record() const;

        Ref<OverlayBatch> batch_;
        uint64_t batchSerial_ = 0;
        uint32_t record_ = 0;
    };

    // Whether AddGraphic takes this graphic (images and texts).
    static bool CanBatch(const Graphic& graphic);

    // The camera's world-to-screen conversion as it was at the first call in
    // this frame: the overlay's elements that stand over world points take
    // it once per frame rather than once each.
    const ScreenProjector& ProjectorFor(const Camera& camera);

    // A mesh in some frame, mapped to the screen by toScreen; its vertex
    // colours are tinted. For this frame only.
    void AddMesh(Layer layer, std::shared_ptr<const Mesh> mesh, const Mat4& toScreen, Color tint,
                 std::shared_ptr<const Texture> texture = nullptr);
    // A rectangle showing the whole texture (none: plain), mapped by toScreen.
    void AddRect(Layer layer, std::shared_ptr<const Texture> texture, const Rect& rect, const Mat4& toScreen,
                 Color tint);
    // A text element's line, laid out in its rectangle as the element lays it
    // out, mapped by toScreen.
    void AddText(const Text& text, const Mat4& toScreen);
    // An Image (to Panels) or a Text (to Texts); false for other graphics.
    bool AddGraphic(const Graphic& graphic, const Mat4& toScreen);

    // Brings the layers up to the frame's pieces; runs once per frame, from
    // the first layer's layout.
    void Prepare();

    // Makes the next Prepare rebuild every layer.
    void Invalidate() { rebuild_ = true; }

    // Draws the last Prepare gave the layers (merged meshes with triangles).
    size_t DrawCount() const { return drawCount_; }
    // How many times the merged meshes changed (rebuilt or moved in place).
    uint64_t BuildCount() const { return buildCount_; }
    // How many of those changes rebuilt them.
    uint64_t RebuildCount() const { return rebuildCount_; }
    const GlyphAtlas& Glyphs() const { return atlas_; }
    // The overlay's rings, drawn instanced before every layer of the batch
    // (made with the batch, ahead of its layers).
    OverlayRingLayer& Rings();

protected:
    void OnCreated() override;

private:
    enum class Kind { Mesh, Rect, Text };
    // What a piece shows: enough to write its vertices and to compare it
    // with what it showed before.
    struct Content {
        // Where it stands first, then its look: a move reads one end only.
        Layer layer = Layer::Rings;
        Kind kind = Kind::Rect;
        TextAlignment alignment = TextAlignment::UpperLeft;
        Rect rect;
        Mat4 toScreen;
        Color tint;
        std::shared_ptr<const Texture> texture;
        std::shared_ptr<const Mesh> mesh;
        uint64_t meshVersion = 0;
        std::string text;
        std::shared_ptr<const Font> font;
        int fontSize = 0;
        FontStyle style = FontStyle::Normal;
        bool operator==(const Content&) const = default;
        // Equal but for where it stands (placement and rectangle), which
        // moves its vertices and keeps their number.
        bool SameLook(const Content& other) const;
    };
    struct TextRun;
    // A slot's piece: its content and where it was written.
    struct alignas(64) Record {
        // Where it was written, next to where its content stands: the
        // frames that move pieces read these two together, from the
        // record's first two cache lines.
        const TextRun* run = nullptr;
        uint32_t draw = 0;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        bool live = false;
        bool moved = false;
        Content content;
        uint64_t order = 0;
        // Shown every frame while this object is shown (Slot::Hold).
        Ref<const SceneObject> heldWhile;
    };
    struct Merged;
    // Where a piece landed in the merged draws.
    struct Placement {
        size_t merged = 0;
        size_t firstVertex = 0;
        size_t vertexCount = 0;
        const TextRun* run = nullptr;
    };
    // A text line laid out once: its glyphs with their pen positions.
    struct RunKey {
        std::shared_ptr<const Font> font;
        int fontSize;
        FontStyle style;
        std::string text;
        bool operator==(const RunKey&) const = default;
    };
    struct RunKeyHash {
        size_t operator()(const RunKey& key) const;
    };
    struct TextRun {
        int drawnWidth = 0;
        int lineHeight = 0;
        std::vector<std::pair<const GlyphAtlas::Glyph*, int>> glyphs;
        uint64_t lastBuild = 0;
    };
    static constexpr size_t RUN_CACHE_SLACK = 256;

    uint64_t Frame() const;
    static std::optional<Content> RectContent(Layer layer, std::shared_ptr<const Texture> texture, const Rect& rect,
                                              const Mat4& toScreen, Color tint);
    static std::optional<Content> MeshContent(Layer layer, std::shared_ptr<const Mesh> mesh, const Mat4& toScreen,
                                              Color tint, std::shared_ptr<const Texture> texture);
    static std::optional<Content> TextContent(const Text& text, const Mat4& toScreen);
    static std::optional<Content> GraphicContent(const Graphic& graphic, const Mat4& toScreen);

    // The frame's pieces handed in with the Add calls; stale ones are dropped.
    std::vector<Content>& ImmediateOf(Layer layer);
    // Slots.
    void Submit(Slot& slot, std::optional<Content> content);
    void Bind(Slot& slot);
    void MarkShown(uint32_t record);
    void MoveRecord(uint32_t record, const Mat4& toScreen);
    // A drawn piece's content changed where it stands only.
    void NoteMoved(uint32_t record);
    // As NoteMoved, for a held piece that moves with the view: rewritten
    // where it is at once when it can be.
    void NoteMovedHeld(uint32_t record);
    void HoldRecord(uint32_t record, const SceneObject& shownWhile);
    // Ends a hold, if any: the record is shown only when handed in again.
    void Release(uint32_t record);
    // Ends the holds whose objects are no longer shown; only after the
    // scene's make-up changed.
    void ReleaseHidden();
    void Free(uint32_t record);

    // Anchors.
    struct AnchorRecord {
        bool live = false;
        bool following = false;
        bool inFront = true;
        SceneObject* element = nullptr;
        AnchorRule rule;
        size_t pieceCount = 0;
        std::array<uint32_t, MAX_ANCHOR_PIECES> pieces{};
        std::array<std::optional<Mat4>, MAX_ANCHOR_PIECES> inElement{};
    };
    void StopFollowing(uint32_t anchor);
    void FreeAnchor(uint32_t anchor);
    // Places the followed elements for this frame's view, when it moved.
    void FollowAnchors();
    void FollowAnchor(AnchorRecord& anchor, const ScreenProjector& projector);
    // As MoveRecord, for a held record.
    void MoveHeldRecord(uint32_t record, const Mat4& toScreen);

    void Rebuild();
    // Rewrites the moved pieces' positions; false when some moved piece no
    // longer fits its place and the arrays need a rebuild.
    bool MoveInPlace();
    // Rewrites one drawn piece's positions where they are; false when they
    // no longer fit there.
    bool WriteInPlace(uint32_t record);
    void Append(const Content& content, std::vector<Merged>& merged, size_t layerStart, Placement& placement);
    size_t VertexCount(const Content& content, const TextRun* run) const;
    // The screen positions of a piece's vertices, as the merged arrays hold them.
    void WriteVertices(const Content& content, const TextRun* run, Vec3* out) const;
    const TextRun& RunOf(const Content& content);
    void DropUnusedRuns(size_t used);
    // The merged draw of this texture among merged[layerStart...] with room
    // for vertexCount more vertices, added when there is none.
    static Merged& MergedFor(std::vector<Merged>& merged, size_t layerStart,
                             const std::shared_ptr<const Texture>& texture, size_t vertexCount);
    // The layer graphic for the index-th merged draw, made when missing.
    OverlayBatchLayer& LayerAt(size_t index);

    uint64_t serial_;
    ScreenProjector projector_;
    const Camera* projectorCamera_ = nullptr;
    uint64_t projectorFrame_ = 0;
    std::vector<Record> records_;
    // What the frame's bookkeeping asks of a record, apart from the records
    // so that it reads one small array: when it was last shown, whether it
    // has content, is in the merged arrays, is held.
    struct State {
        uint64_t shownFrame = 0;
        bool hasContent = false;
        bool drawn = false;
        bool held = false;
    };
    std::vector<State> states_;
    std::vector<uint32_t> freeRecords_;
    // Live records in drawing order (by their slots' order); freed ones are
    // dropped at the next rebuild.
    std::vector<uint32_t> order_;
    std::vector<uint32_t> moved_;
    // Pieces were rewritten in place during this frame's Prepare, in the
    // layers' arrays opened so far.
    bool movedInPlace_ = false;
    std::vector<std::optional<std::span<Vec3>>> openedLayers_;
    uint64_t openedFrame_ = 0;
    size_t drawnRecords_ = 0;
    DrawnTally tally_;
    bool rebuild_ = true;

    std::vector<AnchorRecord> anchors_;
    std::vector<uint32_t> freeAnchors_;
    size_t followingAnchors_ = 0;
    // The view the followed elements were last placed for.
    ScreenProjector anchorsProjector_;

    std::array<std::vector<Content>, LAYER_COUNT> immediate_;
    std::array<std::vector<Content>, LAYER_COUNT> drawnImmediate_;
    uint64_t immediateFrame_ = 0;

    uint64_t preparedFrame_ = 0;
    bool prepared_ = false;
    std::vector<Ref<OverlayBatchLayer>> layers_;
    Ref<OverlayRingLayer> rings_;
    GlyphAtlas atlas_;
    std::unordered_map<RunKey, TextRun, RunKeyHash> runs_;
    size_t drawCount_ = 0;
    uint64_t buildCount_ = 0;
    uint64_t rebuildCount_ = 0;
};

}  // namespace siteview
