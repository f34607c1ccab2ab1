// OverlayBatch: the frame's pieces (kept in slots or handed in for one
// frame), merged per layer and texture, rebuilt only when their looks change.
#include "engine/ui/OverlayBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawingOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/OverlayBatchLayer.h"
#include "engine/ui/OverlayRingLayer.h"
#include "engine/ui/OverlaySpace.h"
#include "engine/ui/Text.h"

namespace siteview {

// One merged draw being built: its texture and its arrays.
struct OverlayBatch::Merged {
    // Pieces join a draw by this texture's identity; null is a key like the others, so untextured
    // pieces of a layer merge together.
    std::shared_ptr<const Texture> texture;
    OverlayBatchLayer::Content content;

    // Room for count more vertices without passing the index range.
    bool HasRoom(size_t count) const { return count <= std::numeric_limits<uint32_t>::max() - content.vertices.size(); }
};

namespace {

// The x and y rows of an overlay element's matrix (the overlay draws in the
// plane), applied without a call per point.
struct PlaneMap {
    // Each coefficient is named by its output axis, then its input axis: xy is how much of the
    // point's y goes into the screen x. x0 and y0 are the translation.
    float xx, xy, xz, x0, yx, yy, yz, y0;

    // The matrix is stored column by column, so the x row is found at 0, 4, 8 and 12. With no turn
    // or scale and a translation of (100, 50), the point (2, 3) lands at (102, 53).
    explicit PlaneMap(const Mat4& m)
        : xx(m.m[0]), xy(m.m[4]), xz(m.m[8]), x0(m.m[12]), yx(m.m[1]), yy(m.m[5]), yz(m.m[9]), y0(m.m[13]) {}

    Vec3 operator()(const Vec3& p) const {
        return {xx * p.x + xy * p.y + xz * p.z + x0, yx * p.x + yy * p.y + yz * p.z + y0, 0};
    }
};

Color Tinted(const Color& color, const Color& tint) {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

// Where a line of the given size sits inside rect, as the text element places
// its rendered line: by the alignment on each axis, on whole pixels.
Vec2 AlignedCorner(const Rect& rect, float width, float height, TextAlignment alignment) {
    // Relies on the alignments being numbered row by row from the top, left to right within a row.
    // Index 5 gives column 2 and row 1: the right edge, halfway up.
    const int index = static_cast<int>(alignment);
    const int column = index % 3;
    const int row = index / 3;
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) / 2 : rect.XMax() - width;
    const float y = row == 0 ? rect.YMax() - height : row == 1 ? rect.y + (rect.height - height) / 2 : rect.y;
    return {std::round(x), std::round(y)};
}

// Whether a rectangle piece covers any pixel.
bool DrawsSomething(const Rect& rect) {
    // NaN sizes fail the comparisons; an infinite size, or a position that is not finite, is
    // caught through the far edges.
    return rect.width > 0 && rect.height > 0 && std::isfinite(rect.XMax()) && std::isfinite(rect.YMax());
}

// A quad's four corners, counter-clockwise from the lower left.
void WriteQuad(const PlaneMap& map, float left, float bottom, float right, float top, Vec3* out) {
    // The four corners are mapped one by one, so a turned or sheared element keeps its shape.
    out[0] = map({left, bottom, 0});
    out[1] = map({right, bottom, 0});
    out[2] = map({right, top, 0});
    out[3] = map({left, top, 0});
}

// A quad's uv, colours and triangles, after its four vertices at base.
void AddQuadAttributes(OverlayBatchLayer::Content& content, uint32_t base, const Vec2 (&uvs)[4], Color color) {
    // Adds four uvs and four colours to match the four vertices the caller adds, which keeps the
    // three arrays the same length.
    content.uv.insert(content.uv.end(), std::begin(uvs), std::end(uvs));
    content.colors.insert(content.colors.end(), 4, color);
    // Clockwise on the screen, as the overlay's own quads.
    content.triangles.insert(content.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

// The rectangle and the matrix are left out on purpose: they alter only vertex positions, so a
// piece that differs in those alone can be rewritten in place. The version is compared beside the
// mesh pointer because a mesh may change without changing its address.
bool OverlayBatch::Content::SameLook(const Content& other) const {
    return layer == other.layer && kind == other.kind && texture == other.texture && mesh == other.mesh &&
           meshVersion == other.meshVersion && tint == other.tint && text == other.text && font == other.font &&
           fontSize == other.fontSize && style == other.style && alignment == other.alignment;
}

OverlayBatch::OverlayBatch() : serial_(NewOverlayStamp()) {}

// Copies none of the records and takes a serial of its own, so slots bound to the original do not
// match the copy and bind anew when they next submit.
OverlayBatch::OverlayBatch(const OverlayBatch& other) : Cloneable(other), serial_(NewOverlayStamp()) {}

OverlayBatch& OverlayBatch::Of(SceneObject& canvasObject) {
    if (OverlayBatch* existing = canvasObject.GetComponent<OverlayBatch>()) return *existing;
    return canvasObject.AddComponent<OverlayBatch>();
}

OverlayBatch* OverlayBatch::ForElement(const SceneObject& element) {
    Canvas* canvas = NearestCanvas(element);
    return canvas ? &Of(canvas->Object()) : nullptr;
}

// Reuses the batch found earlier while it is alive and the element has the same parent; otherwise
// it searches for the nearest canvas again. An element without a canvas is searched for at each
// call.
OverlayBatch* OverlayBatch::Link::For(const SceneObject& element) {
    OverlayBatch* batch = batch_.Get();
    if (batch && element.Parent() == parent_) return batch;
    parent_ = element.Parent();
    batch = ForElement(element);
    batch_ = batch ? MakeRef(*batch) : Ref<OverlayBatch>();
    return batch;
}

// Must accept the same types as GraphicContent. A type accepted here alone would be reported as
// batched and yet draw nothing.
bool OverlayBatch::CanBatch(const Graphic& graphic) {
    return dynamic_cast<const Image*>(&graphic) || dynamic_cast<const Text*>(&graphic);
}

uint64_t OverlayBatch::Frame() const { return Object().GetScene().FrameCount(); }

std::optional<OverlayBatch::Content> OverlayBatch::MeshContent(Layer layer, std::shared_ptr<const Mesh> mesh,
                                                               const Mat4& toScreen, Color tint,
                                                               std::shared_ptr<const Texture> texture) {
    // No content means nothing to draw: Submit then takes the slot's piece out of the arrays, and
    // the Add methods skip it.
    if (!mesh || mesh->Triangles().empty()) return std::nullopt;
    Content content;
    content.layer = layer;
    content.kind = Kind::Mesh;
    // Read before the next line moves the pointer away. It lets a later submission of the same
    // mesh object, changed in place, be told from an unchanged one.
    content.meshVersion = mesh->Version();
    content.mesh = std::move(mesh);
    content.texture = std::move(texture);
    content.toScreen = toScreen;
    content.tint = tint;
    return content;
}

std::optional<OverlayBatch::Content> OverlayBatch::RectContent(Layer layer, std::shared_ptr<const Texture> texture,
                                                               const Rect& rect, const Mat4& toScreen, Color tint) {
    if (!DrawsSomething(rect)) return std::nullopt;
    Content content;
    content.layer = layer;
    content.kind = Kind::Rect;
    content.texture = std::move(texture);
    content.rect = rect;
    content.toScreen = toScreen;
    content.tint = tint;
    return content;
}

std::optional<OverlayBatch::Content> OverlayBatch::TextContent(const Text& text, const Mat4& toScreen) {
    if (text.GetText().empty()) return std::nullopt;
    Content content;
    content.font = text.GetFont();
    if (!content.font) return std::nullopt;
    content.layer = Layer::Texts;
    content.kind = Kind::Text;
    // The words are copied, so a later submission can be compared with what was drawn even after
    // the element's text has changed.
    content.text = text.GetText();
    content.fontSize = text.FontSize();
    content.style = text.Style();
    content.alignment = text.Alignment();
    content.rect = text.LocalRect();
    content.toScreen = toScreen;
    content.tint = text.GetColor();
    return content;
}

std::optional<OverlayBatch::Content> OverlayBatch::GraphicContent(const Graphic& graphic, const Mat4& toScreen) {
    if (const auto* text = dynamic_cast<const Text*>(&graphic)) return TextContent(*text, toScreen);
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        return RectContent(Layer::Panels, image->MainTexture(), image->LocalRect(), toScreen, image->GetColor());
    }
    return std::nullopt;
}

std::vector<OverlayBatch::Content>& OverlayBatch::ImmediateOf(Layer layer) {
    const uint64_t frame = Frame();
    // The first piece handed in during a frame clears the lists of every layer, not just its own,
    // so last frame's pieces do not mix with the new ones.
    if (frame != immediateFrame_) {
        for (std::vector<Content>& pieces : immediate_) pieces.clear();
        immediateFrame_ = frame;
    }
    return immediate_[static_cast<size_t>(layer)];
}

void OverlayBatch::AddMesh(Layer layer, std::shared_ptr<const Mesh> mesh, const Mat4& toScreen, Color tint,
                           std::shared_ptr<const Texture> texture) {
    if (auto content = MeshContent(layer, std::move(mesh), toScreen, tint, std::move(texture))) {
        ImmediateOf(layer).push_back(std::move(*content));
    }
}

void OverlayBatch::AddRect(Layer layer, std::shared_ptr<const Texture> texture, const Rect& rect, const Mat4& toScreen,
                           Color tint) {
    if (auto content = RectContent(layer, std::move(texture), rect, toScreen, tint)) {
        ImmediateOf(layer).push_back(std::move(*content));
    }
}

void OverlayBatch::AddText(const Text& text, const Mat4& toScreen) {
    if (auto content = TextContent(text, toScreen)) ImmediateOf(Layer::Texts).push_back(std::move(*content));
}

bool OverlayBatch::AddGraphic(const Graphic& graphic, const Mat4& toScreen) {
    if (!CanBatch(graphic)) return false;
    if (auto content = GraphicContent(graphic, toScreen)) {
        const Layer layer = content->layer;
        ImmediateOf(layer).push_back(std::move(*content));
    }
    // True means the batch answers for this graphic, even if it has nothing to show; false leaves
    // the drawing to the caller.
    return true;
}

// ---- Slots ----

OverlayBatch::Slot::Slot() : order_(NewOverlayStamp()) {}

// Takes nothing from its source: two slots sharing one record would free it twice and overwrite
// each other's piece. The copy gets its own place in the drawing order.
OverlayBatch::Slot::Slot(const Slot&) : order_(NewOverlayStamp()) {}

uint64_t OverlayBatch::Slot::NewOrder() { return NewOverlayStamp(); }

OverlayBatch::Slot::~Slot() {
    OverlayBatch* batch = batch_.Get();
    // The record number has meaning only in the batch it came from, so the serial is checked
    // before it is used.
    if (batch && batch->serial_ == batchSerial_) batch->Free(record_);
}

void OverlayBatch::Slot::SetMesh(OverlayBatch& batch, Layer layer, std::shared_ptr<const Mesh> mesh,
                                 const Mat4& toScreen, Color tint, std::shared_ptr<const Texture> texture) {
    batch.Submit(*this, MeshContent(layer, std::move(mesh), toScreen, tint, std::move(texture)));
}

void OverlayBatch::Slot::SetRect(OverlayBatch& batch, Layer layer, std::shared_ptr<const Texture> texture,
                                 const Rect& rect, const Mat4& toScreen, Color tint) {
    batch.Submit(*this, RectContent(layer, std::move(texture), rect, toScreen, tint));
}

bool OverlayBatch::Slot::SetGraphic(OverlayBatch& batch, const Graphic& graphic, const Mat4& toScreen) {
    if (!CanBatch(graphic)) return false;
    // Empty content is submitted as well, so a text that became empty loses the piece it had.
    batch.Submit(*this, GraphicContent(graphic, toScreen));
    return true;
}

// The cheapest way to show an unchanged piece again: no content is built or compared. False means
// there is no piece of this slot in the batch, and the caller has to set one. The serial is tested
// first, since record_ may not index this batch's arrays.
bool OverlayBatch::Slot::Keep(OverlayBatch& batch) {
    if (batchSerial_ != batch.serial_ || !batch.states_[record_].hasContent) return false;
    // The hold ends before the piece is marked as shown; left in place, the piece would count both
    // as held and as kept and the tally would not match the drawn pieces.
    batch.Release(record_);
    held_ = false;
    batch.MarkShown(record_);
    return true;
}

bool OverlayBatch::Slot::Move(OverlayBatch& batch, const Mat4& toScreen) {
    if (batchSerial_ != batch.serial_ || !batch.states_[record_].hasContent) return false;
    batch.Release(record_);
    held_ = false;
    // Only the matrix changes here. A piece whose look may have changed has to go through one of
    // the Set methods, which compare it.
    batch.MoveRecord(record_, toScreen);
    return true;
}

bool OverlayBatch::Slot::MoveRect(OverlayBatch& batch, const Rect& rect) {
    if (batchSerial_ != batch.serial_ || !batch.states_[record_].hasContent) return false;
    Record& record = batch.records_[record_];
    // Turned down before anything is altered, so after false the piece is still held or shown as
    // it was.
    if (record.content.kind != Kind::Rect || !DrawsSomething(rect)) return false;
    batch.Release(record_);
    held_ = false;
    // Comparing first keeps an element that stands still out of the moved list, so it costs no
    // vertex writes.
    if (!(record.content.rect == rect)) {
        record.content.rect = rect;
        batch.NoteMoved(record_);
    }
    batch.MarkShown(record_);
    return true;
}

// Moves a piece without ending its hold or marking it as shown, so the holder may go on not
// showing it each frame. False when the piece is not held, is not a rectangle, or would cover
// nothing.
bool OverlayBatch::Slot::MoveHeldRect(OverlayBatch& batch, const Rect& rect) {
    if (batchSerial_ != batch.serial_ || !batch.states_[record_].held) return false;
    Record& record = batch.records_[record_];
    if (record.content.kind != Kind::Rect || !DrawsSomething(rect)) return false;
    if (!(record.content.rect == rect)) {
        record.content.rect = rect;
        batch.NoteMovedHeld(record_);
    }
    return true;
}

void OverlayBatch::Slot::Release() {
    // The slot's own flag lets the common case return without looking up the batch. It may still
    // be set after ReleaseHidden has ended the hold; the batch's Release then does nothing.
    if (!held_) return;
    held_ = false;
    OverlayBatch* batch = batch_.Get();
    if (batch && batch->serial_ == batchSerial_) batch->Release(record_);
}

// From here the piece stays drawn without being shown each frame, for as long as shownWhile is
// active in its hierarchy. Needs a piece with content in this batch.
bool OverlayBatch::Slot::Hold(OverlayBatch& batch, const SceneObject& shownWhile) {
    if (batchSerial_ != batch.serial_ || !batch.states_[record_].hasContent) return false;
    batch.HoldRecord(record_, shownWhile);
    held_ = true;
    return true;
}

void OverlayBatch::HoldRecord(uint32_t index, const SceneObject& shownWhile) {
    // Replaced even for a piece already held, so the latest object named decides how long it
    // stands.
    records_[index].heldWhile = MakeRef(shownWhile);
    State& state = states_[index];
    if (state.held) return;
    // Takes the piece out of this frame's kept count if it was in it, and asks for a rebuild if
    // the merged arrays do not have it yet.
    tally_.Hold(state.shownFrame, state.held, state.drawn, Frame(), rebuild_);
}

// Once released, a piece has to be marked as shown in the same frame, or the tally falls short in
// Prepare and the rebuild leaves it out.
void OverlayBatch::Release(uint32_t index) {
    State& state = states_[index];
    if (!state.held) return;
    tally_.Release(state.held, state.drawn);
    records_[index].heldWhile.Reset();
}

void OverlayBatch::ReleaseHidden() {
    // Looking through the pieces is worthwhile only when some are held and the scene's structure
    // has changed; an unchanged frame stops here.
    if (!tally_.HoldersToCheck(Object().GetScene().StructureRevision())) return;
    for (const uint32_t index : order_) {
        if (!states_[index].held) continue;
        const SceneObject* object = records_[index].heldWhile.Get();
        // The hold lasts while its object exists, is not marked destroyed and is active. Otherwise
        // the release lowers the held count, which makes Stands fail and brings the rebuild that
        // drops the piece.
        if (object && !object->IsDestroyed() && object->ActiveInHierarchy()) continue;
        Release(index);
    }
}

void OverlayBatch::MoveRecord(uint32_t index, const Mat4& toScreen) {
    Record& record = records_[index];
    if (!(record.content.toScreen == toScreen)) {
        record.content.toScreen = toScreen;
        NoteMoved(index);
    }
    // Runs for an unmoved piece too, as being shown is what keeps it in the arrays.
    MarkShown(index);
}

void OverlayBatch::NoteMoved(uint32_t index) {
    Record& record = records_[index];
    // A piece that is not drawn has no vertices to overwrite, so it can only come in through a
    // rebuild. For a drawn one the flag keeps it from being listed twice: two moves in a frame
    // cause one write, of the last position.
    if (!states_[index].drawn) {
        rebuild_ = true;
    } else if (!record.moved) {
        record.moved = true;
        moved_.push_back(index);
    }
}

const ScreenProjector& OverlayBatch::ProjectorFor(const Camera& camera) {
    const uint64_t frame = Frame();
    // One projector is kept, for one camera and frame, so many markers using the same camera share
    // it. The reference returned is to that single member: asking for another camera changes what
    // it refers to.
    if (projectorCamera_ != &camera || projectorFrame_ != frame) {
        projector_ = ScreenProjector(camera);
        projectorCamera_ = &camera;
        projectorFrame_ = frame;
    }
    return projector_;
}

void OverlayBatch::Bind(Slot& slot) {
    // A slot already bound here keeps its record, and with it its content and place in the order.
    if (slot.batchSerial_ == serial_) return;
    // A slot moving over from another batch gives up its record there first; otherwise the old
    // canvas would keep an entry that nobody owns.
    if (OverlayBatch* previous = slot.batch_.Get(); previous && previous->serial_ == slot.batchSerial_) {
        previous->Free(slot.record_);
    }
    uint32_t index;
    // Freed numbers are offered again only after Rebuild has taken them out of order_, so a number
    // cannot stand in the drawing order twice.
    if (freeRecords_.empty()) {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
        states_.emplace_back();
    } else {
        index = freeRecords_.back();
        freeRecords_.pop_back();
        // Both entries are reset, since records_ and states_ share the index and still hold what
        // the previous slot left.
        records_[index] = Record{};
        states_[index] = State{};
    }
    Record& record = records_[index];
    record.order = slot.order_;
    record.live = true;
    // Placed by the slot's own order, not by the time of binding, so a slot that returns from
    // another canvas keeps its rank among the others.
    InsertInDrawingOrder(order_, index, slot.order_, [this](uint32_t other) { return records_[other].order; });
    slot.batch_ = MakeRef(*this);
    slot.batchSerial_ = serial_;
    slot.record_ = index;
}

// Sorts a submission into the cheapest update it allows: unchanged content is just marked as
// shown, a changed position is listed for writing in place, and a new look, or a piece not drawn
// so far, asks for a rebuild.
void OverlayBatch::Submit(Slot& slot, std::optional<Content> content) {
    Bind(slot);
    // Setting a piece ends its hold; from now on it has to be shown, kept or held again to stay.
    Release(slot.record_);
    slot.held_ = false;
    Record& record = records_[slot.record_];
    State& state = states_[slot.record_];
    if (!content) {
        // Nothing to draw: the piece leaves the merged arrays.
        if (state.drawn) rebuild_ = true;
        state.hasContent = false;
        return;
    }
    if (!state.hasContent || !(record.content == *content)) {
        // A rectangle that differs only by its matrix goes to the moved list; the same rectangle
        // with another tint fails SameLook and causes a rebuild, as colours are not rewritten in
        // place.
        if (state.hasContent && state.drawn && record.content.SameLook(*content)) {
            if (!record.moved) {
                record.moved = true;
                moved_.push_back(slot.record_);
            }
        } else {
            rebuild_ = true;
        }
        // Replaced only after the comparisons above, which need the old content.
        record.content = std::move(*content);
        state.hasContent = true;
    }
    MarkShown(slot.record_);
}

void OverlayBatch::MarkShown(uint32_t index) {
    State& state = states_[index];
    // Counts the piece once per frame, however often it is shown, and asks for a rebuild when it
    // is not in the arrays.
    tally_.Show(state.shownFrame, state.drawn, Frame(), rebuild_);
}

// Called when a slot dies or binds to another batch. The hold is ended first, while the drawn mark
// is still set, so the tally lowers its count of held drawn pieces as well.
void OverlayBatch::Free(uint32_t index) {
    Release(index);
    Record& record = records_[index];
    // Has to be read before the mark is cleared below: the vertices are still in the merged arrays
    // and only a rebuild takes them out.
    if (states_[index].drawn) rebuild_ = true;
    // Dropped from the drawing order, and reusable, at the next rebuild.
    record.live = false;
    states_[index].hasContent = false;
    states_[index].drawn = false;
    states_[index].shownFrame = 0;
}

// ---- The frame ----

void OverlayBatch::OnCreated() {
    Rings();
    LayerAt(0);
}

OverlayRingLayer& OverlayBatch::Rings() {
    // Looked up through a reference that turns null when the component is gone, in which case a
    // new ring layer is made.
    if (OverlayRingLayer* existing = rings_.Get()) return *existing;
    OverlayRingLayer& rings = Object().AddComponent<OverlayRingLayer>();
    rings_ = MakeRef(rings);
    return rings;
}

// Brings the layers up to date once per frame, by the cheapest means that will do: nothing,
// writing moved pieces in place, or a full rebuild. Further calls in the same frame return at
// once, so the frame's pieces have to be handed in before the first.
void OverlayBatch::Prepare() {
    const uint64_t frame = Frame();
    if (prepared_ && preparedFrame_ == frame) return;
    prepared_ = true;
    preparedFrame_ = frame;
    // Pieces handed in during an earlier frame whose layout never ran are stale.
    if (immediateFrame_ != frame) {
        for (std::vector<Content>& pieces : immediate_) pieces.clear();
        immediateFrame_ = frame;
    }
    FollowAnchors();
    // A drawn piece that was neither handed in, kept nor held this frame is gone.
    ReleaseHidden();
    // With 10 pieces drawn, 7 kept and 3 held leave the arrays standing; 6 kept and 3 held make 9,
    // so one piece is gone and a rebuild follows. Pieces handed in for one frame are compared
    // whole and in order, so moving one of them also means a rebuild.
    if (!tally_.Stands(drawnRecords_, frame) || immediate_ != drawnImmediate_) rebuild_ = true;
    // Writing in place is tried only when no rebuild is due, and a piece that cannot be written
    // turns the attempt into a rebuild.
    if (rebuild_ || (!moved_.empty() && !MoveInPlace())) {
        Rebuild();
    } else if (!moved_.empty() || movedInPlace_) {
        // Rebuild counts itself, so buildCount_ grows by one in a frame that changed the vertices
        // either way, while rebuildCount_ counts full rebuilds alone.
        ++buildCount_;
    }
    // The flags are cleared together with the list; a flag left set would make NoteMoved pass over
    // the piece's next move.
    for (const uint32_t index : moved_) records_[index].moved = false;
    moved_.clear();
    movedInPlace_ = false;
    // The spans point into the layers' arrays, which a rebuild replaces, so they must not outlive
    // this call.
    openedLayers_.clear();
}

bool OverlayBatch::MoveInPlace() {
    for (const uint32_t index : moved_) {
        // A moved piece that could not be placed as one run of vertices (a
        // line whose glyphs span pages) is rebuilt rather than moved; what
        // was written before it is written anew by the rebuild.
        if (!WriteInPlace(index)) return false;
    }
    return true;
}

bool OverlayBatch::WriteInPlace(uint32_t index) {
    // Has to come first: the run pointer of a piece that is not drawn may lead to a run already
    // dropped from the cache.
    if (!states_[index].drawn) return true;
    const Record& record = records_[index];
    // Compares the vertices placed at the last build with those the piece needs now. A line of 5
    // glyphs spread over two pages was recorded with 0 but needs 20, so it is turned over to a
    // rebuild.
    if (record.vertexCount != VertexCount(record.content, record.run)) return false;
    if (record.vertexCount == 0 || record.draw >= layers_.size()) return true;
    // Each layer's arrays are opened for editing once per frame, not once per piece.
    if (openedFrame_ != Frame()) {
        openedLayers_.clear();
        openedFrame_ = Frame();
    }
    // Entries start empty, which marks a layer as not yet opened; an opened layer that no longer
    // exists gets an empty span instead.
    if (openedLayers_.size() < layers_.size()) openedLayers_.resize(layers_.size());
    std::optional<std::span<Vec3>>& edited = openedLayers_[record.draw];
    if (!edited) {
        OverlayBatchLayer* layer = layers_[record.draw].Get();
        edited = layer ? layer->EditVertices() : std::span<Vec3>();
    }
    const std::span<Vec3> vertices = *edited;
    // Also catches the empty span of a layer that is gone; the piece is then passed over without
    // asking for a rebuild.
    if (size_t{record.firstVertex} + record.vertexCount > vertices.size()) return true;
    WriteVertices(record.content, record.run, vertices.data() + record.firstVertex);
    return true;
}

// Merges the pieces anew, hands the arrays to the layer components, and records where each slot's
// piece landed, so that later moves can be written straight to its vertices.
void OverlayBatch::Rebuild() {
    rebuild_ = false;
    ++buildCount_;
    ++rebuildCount_;
    const uint64_t frame = Frame();
    // Freed records leave the order here and become reusable at the same moment.
    std::erase_if(order_, [this](uint32_t index) {
        if (records_[index].live) return false;
        freeRecords_.push_back(index);
        return true;
    });

    std::vector<Merged> merged;
    // Kept aside until the merged draws have their final layers, as empty ones are skipped and the
    // numbers shift.
    std::vector<std::pair<uint32_t, Placement>> placed;
    size_t texts = 0;
    for (size_t layer = 0; layer < LAYER_COUNT; ++layer) {
        // Merging looks no further back than this, so a piece of a later layer cannot join a draw
        // of an earlier one and slip beneath what should be under it.
        const size_t layerStart = merged.size();
        for (const uint32_t index : order_) {
            Record& record = records_[index];
            if (static_cast<size_t>(record.content.layer) != layer) continue;
            State& state = states_[index];
            // Decided afresh for each piece: it needs content, and must have been shown this frame
            // or be held. The tally is recounted from these marks below.
            state.drawn = state.hasContent && (state.shownFrame == frame || state.held);
            if (!state.drawn) continue;
            Placement placement;
            Append(record.content, merged, layerStart, placement);
            placed.emplace_back(index, placement);
            if (record.content.kind == Kind::Text) ++texts;
        }
        // These follow the slots' pieces of the same layer and have no record, so their placement
        // is thrown away and they cannot be moved in place.
        for (const Content& content : immediate_[layer]) {
            Placement unused;
            Append(content, merged, layerStart, unused);
            if (content.kind == Kind::Text) ++texts;
        }
    }
    // Appending texts may have rasterised new glyphs, so the pages are uploaded once, after the
    // last of them.
    atlas_.Upload();
    // Must wait until the texts are appended: a run not yet asked for in this build would look out
    // of use and be dropped.
    DropUnusedRuns(texts);

    // Merged draws without triangles get no layer.
    std::vector<size_t> layerOf(merged.size(), 0);
    drawCount_ = 0;
    size_t next = 0;
    for (size_t i = 0; i < merged.size(); ++i) {
        Merged& draw = merged[i];
        if (draw.content.triangles.empty()) continue;
        // Maps a merged draw to its layer component. If draw 1 of three has no triangles, draws 0
        // and 2 get layers 0 and 1.
        layerOf[i] = next;
        LayerAt(next++).SetContent(draw.texture, std::move(draw.content));
        ++drawCount_;
    }
    // Layers left over from a larger build are emptied but kept as components, ready for the next
    // time more draws are needed.
    for (; next < layers_.size(); ++next) {
        OverlayBatchLayer* layer = layers_[next].Get();
        if (layer && layer->HasTriangles()) layer->SetContent(nullptr, {});
    }
    drawnRecords_ = placed.size();
    for (const auto& [index, placement] : placed) {
        Record& record = records_[index];
        // Merged draws hold at most 2^32 vertices (Merged::HasRoom).
        record.draw = static_cast<uint32_t>(layerOf[placement.merged]);
        record.firstVertex = static_cast<uint32_t>(placement.firstVertex);
        record.vertexCount = static_cast<uint32_t>(placement.vertexCount);
        record.run = placement.run;
    }
    size_t heldDrawn = 0;
    for (const auto& [index, placement] : placed) heldDrawn += states_[index].held ? 1 : 0;
    // With 10 pieces placed and 3 of them held, the tally starts from 7 kept in this frame.
    tally_.Recount(drawnRecords_, heldDrawn, frame);
    // A copy, since immediate_ is cleared for the next frame while Prepare still needs this one to
    // compare with.
    drawnImmediate_ = immediate_;
}

// Must agree with what Append places and WriteVertices writes, as WriteInPlace relies on it to
// know that the old run of vertices still fits.
size_t OverlayBatch::VertexCount(const Content& content, const TextRun* run) const {
    switch (content.kind) {
        case Kind::Rect:
            return 4;
        case Kind::Mesh:
            return content.mesh->Vertices().size();
        case Kind::Text:
            return run && run->drawnWidth > 0 && run->lineHeight > 0 ? 4 * run->glyphs.size() : 0;
    }
    return 0;
}

// Writes positions only, in the order Append adds the other attributes. The caller provides room
// for VertexCount entries at out.
void OverlayBatch::WriteVertices(const Content& content, const TextRun* run, Vec3* out) const {
    const PlaneMap map(content.toScreen);
    switch (content.kind) {
        case Kind::Rect: {
            const Rect& r = content.rect;
            WriteQuad(map, r.x, r.y, r.XMax(), r.YMax(), out);
            return;
        }
        case Kind::Mesh:
            for (const Vec3& vertex : content.mesh->Vertices()) *out++ = map(vertex);
            return;
        case Kind::Text: {
            if (!run) return;
            // Worked out from the run's full size, so a change of rectangle or alignment moves the
            // line as a whole without laying out its glyphs again.
            const Vec2 corner = AlignedCorner(content.rect, static_cast<float>(run->drawnWidth),
                                              static_cast<float>(run->lineHeight), content.alignment);
            for (const auto& [glyph, pen] : run->glyphs) {
                // With the line's corner at x = 100, a pen of 12 and a glyph whose left is -5, the
                // quad starts at 107.
                const float left = corner.x + static_cast<float>(pen + glyph->left);
                const float bottom = corner.y;
                WriteQuad(map, left, bottom, left + static_cast<float>(glyph->width),
                          bottom + static_cast<float>(glyph->height), out);
                out += 4;
            }
            return;
        }
    }
}

// Adds the piece to a merged draw with its texture and reports where it went. The placement stays
// without vertices when nothing was added.
void OverlayBatch::Append(const Content& content, std::vector<Merged>& merged, size_t layerStart,
                          Placement& placement) {
    static const Vec2 WHOLE[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    switch (content.kind) {
        case Kind::Rect: {
            Merged& draw = MergedFor(merged, layerStart, content.texture, 4);
            if (!draw.HasRoom(4)) return;
            const auto base = static_cast<uint32_t>(draw.content.vertices.size());
            draw.content.vertices.resize(base + 4);
            WriteVertices(content, nullptr, draw.content.vertices.data() + base);
            AddQuadAttributes(draw.content, base, WHOLE, content.tint);
            // Stored as an index because later pieces may add draws and reallocate the vector.
            placement = {static_cast<size_t>(&draw - merged.data()), base, 4, nullptr};
            return;
        }
        case Kind::Mesh: {
            const Mesh& mesh = *content.mesh;
            const size_t count = mesh.Vertices().size();
            Merged& draw = MergedFor(merged, layerStart, content.texture, count);
            // MergedFor has already looked for room, so this fails only for a mesh too large even
            // for a new draw.
            if (!draw.HasRoom(count)) return;
            OverlayBatchLayer::Content& arrays = draw.content;
            const auto base = static_cast<uint32_t>(arrays.vertices.size());
            arrays.vertices.resize(base + count);
            WriteVertices(content, nullptr, arrays.vertices.data() + base);
            // Arrays of another length are not used in part: the vertices then get default uvs, or
            // white before tinting, so the attributes stay lined up with the vertices.
            if (mesh.Uv().size() == count) {
                arrays.uv.insert(arrays.uv.end(), mesh.Uv().begin(), mesh.Uv().end());
            } else {
                arrays.uv.resize(arrays.uv.size() + count);
            }
            if (mesh.Colors().size() == count && content.tint == Color::White()) {
                arrays.colors.insert(arrays.colors.end(), mesh.Colors().begin(), mesh.Colors().end());
            } else {
                for (size_t i = 0; i < count; ++i) {
                    arrays.colors.push_back(
                        Tinted(mesh.Colors().size() == count ? mesh.Colors()[i] : Color::White(), content.tint));
                }
            }
            // The mesh counts its vertices from 0; placed at base 100, its index 2 becomes 102.
            for (const uint32_t index : mesh.Triangles()) arrays.triangles.push_back(base + index);
            placement = {static_cast<size_t>(&draw - merged.data()), base, count, nullptr};
            return;
        }
        case Kind::Text: {
            const TextRun& run = RunOf(content);
            // Set before the returns below, so that a line not placed as one stretch still has its
            // run. WriteInPlace then sees the glyphs it needs against the 0 vertices recorded, and
            // asks for a rebuild.
            placement.run = &run;
            if (run.drawnWidth <= 0 || run.lineHeight <= 0 || run.glyphs.empty()) return;
            // Each glyph goes to the draw of its page; a piece whose glyphs
            // span pages is rebuilt, not moved in place.
            std::vector<Vec3> corners(4 * run.glyphs.size());
            WriteVertices(content, &run, corners.data());
            size_t firstMerged = SIZE_MAX;
            size_t firstVertex = 0;
            bool contiguous = true;
            for (size_t g = 0; g < run.glyphs.size(); ++g) {
                const GlyphAtlas::Glyph& glyph = *run.glyphs[g].first;
                Merged& draw =
                    MergedFor(merged, layerStart, atlas_.PageTexture(static_cast<size_t>(glyph.page)), 4);
                if (!draw.HasRoom(4)) continue;
                const size_t drawIndex = static_cast<size_t>(&draw - merged.data());
                const auto base = static_cast<uint32_t>(draw.content.vertices.size());
                // The first glyph fixes the draw and the start; glyph g then has to land 4 * g
                // vertices further on. With a start of 40, glyph 2 is expected at 48, and another
                // draw or position ends the single stretch.
                if (firstMerged == SIZE_MAX) {
                    firstMerged = drawIndex;
                    firstVertex = base;
                } else if (drawIndex != firstMerged || base != firstVertex + 4 * g) {
                    contiguous = false;
                }
                draw.content.vertices.insert(draw.content.vertices.end(), &corners[4 * g], &corners[4 * g] + 4);
                const Vec2 uvs[4] = {
                    {glyph.u0, glyph.v0}, {glyph.u1, glyph.v0}, {glyph.u1, glyph.v1}, {glyph.u0, glyph.v1}};
                AddQuadAttributes(draw.content, base, uvs, content.tint);
            }
            if (contiguous && firstMerged != SIZE_MAX) {
                placement = {firstMerged, firstVertex, 4 * run.glyphs.size(), &run};
            }
            return;
        }
    }
}

size_t OverlayBatch::RunKeyHash::operator()(const RunKey& key) const {
    size_t hash = std::hash<const Font*>{}(key.font.get());
    hash = hash * 31 + std::hash<int>{}(key.fontSize);
    hash = hash * 31 + std::hash<int>{}(static_cast<int>(key.style));
    return hash * 31 + std::hash<std::string>{}(key.text);
}

// Returns the laid-out line from the cache or lays it out now. Position, alignment and tint are
// not part of the key, so texts with the same words and font settings share one run. Records keep
// its address, which stays valid in the map until the run is erased.
const OverlayBatch::TextRun& OverlayBatch::RunOf(const Content& content) {
    RunKey key{content.font, content.fontSize, content.style, content.text};
    auto found = runs_.find(key);
    if (found == runs_.end()) {
        const Font& font = *content.font;
        TextRun run;
        run.lineHeight = font.LineHeight(content.fontSize);
        // The element's rendered line is cut at the texture size limit.
        run.drawnWidth =
            std::min(font.LineWidth(content.text, content.fontSize, content.style), Texture::MAX_TEXTURE_SIZE);
        // Wide enough for the advances of a very long text; the cast to int below is made only
        // while the pen is short of drawnWidth.
        int64_t pen = 0;
        for (const char32_t character : DecodeUtf8(content.text)) {
            // A glyph that starts before the cut is drawn whole; those that would start at or past
            // it are left out.
            if (pen >= run.drawnWidth) break;
            if (const GlyphAtlas::Glyph* glyph = atlas_.Find(content.font, content.fontSize, content.style, character)) {
                run.glyphs.push_back({glyph, static_cast<int>(pen)});
            }
            // The pen moves on even when the character has no glyph to draw, which is how spaces
            // leave their gap.
            pen += font.GlyphAdvance(character, content.fontSize, content.style);
        }
        found = runs_.emplace(std::move(key), std::move(run)).first;
    }
    // Marked with the current rebuild whether found or made, so DropUnusedRuns can tell the runs
    // in use from the rest.
    found->second.lastBuild = rebuildCount_;
    return found->second;
}

void OverlayBatch::DropUnusedRuns(size_t used) {
    // Runs are kept while texts come back with the same words; a cache much
    // larger than what is drawn is trimmed to what the last build used.
    if (runs_.size() <= 2 * used + RUN_CACHE_SLACK) return;
    // Runs of the pieces just placed carry the current number and stay, so the pointers about to
    // be stored in their records remain good.
    std::erase_if(runs_, [this](const auto& entry) { return entry.second.lastBuild != rebuildCount_; });
}

OverlayBatch::Merged& OverlayBatch::MergedFor(std::vector<Merged>& merged, size_t layerStart,
                                              const std::shared_ptr<const Texture>& texture, size_t vertexCount) {
    // The first draw with the same texture and enough room wins, so a piece may join a draw that
    // comes before others already begun in its layer.
    for (size_t i = layerStart; i < merged.size(); ++i) {
        if (merged[i].texture == texture && merged[i].HasRoom(vertexCount)) return merged[i];
    }
    merged.push_back({});
    merged.back().texture = texture;
    // Good only until the next call, which may grow the vector and move the draws.
    return merged.back();
}

OverlayBatchLayer& OverlayBatch::LayerAt(size_t index) {
    while (layers_.size() <= index) layers_.emplace_back();
    // A layer component that was destroyed leaves a null reference, and a new one is then made in
    // its place.
    if (OverlayBatchLayer* existing = layers_[index].Get()) return *existing;
    OverlayBatchLayer& layer = Object().AddComponent<OverlayBatchLayer>();
    layer.batch = MakeRef(*this);
    layers_[index] = MakeRef(layer);
    return layer;
}

}  // namespace siteview
