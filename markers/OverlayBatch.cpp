// OverlayBatch: collecting the frame's pieces and merging them per layer and
// texture.
#include "markers/OverlayBatch.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/text/Font.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OverlaySpace.h"
#include "engine/ui/Text.h"
#include "markers/OverlayBatchLayer.h"

namespace siteview {

// One merged draw being built: its texture and its mesh's arrays.
struct OverlayBatch::Merged {
    std::shared_ptr<const Texture> texture;
    // These three arrays grow in step, one entry per vertex, and triangles holds indices into
    // them.
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;

    // Room for count more vertices without passing the index range.
    bool HasRoom(size_t count) const { return count <= std::numeric_limits<uint32_t>::max() - vertices.size(); }

    void AddQuad(const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color color) {
        // A quad that would pass the index range is left out whole, so the arrays stay equally
        // long.
        if (!HasRoom(4)) return;
        const auto base = static_cast<uint32_t>(vertices.size());
        for (int i = 0; i < 4; ++i) {
            vertices.push_back({corners[i].x, corners[i].y, 0});
            uv.push_back(uvs[i]);
            colors.push_back(color);
        }
        // Clockwise on the screen, as the overlay's own quads.
        triangles.insert(triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
};

namespace {

// Multiplies channel by channel, alpha included and without clamping: white leaves the colour as
// it is, and alpha 0.5 under a tint of alpha 0.5 gives 0.25.
Color Tinted(const Color& color, const Color& tint) {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

// Where a line of the given size sits inside rect, as the text element places
// its rendered line: by the alignment on each axis, on whole pixels.
Vec2 AlignedCorner(const Rect& rect, float width, float height, TextAlignment alignment) {
    // The alignment value counts row by row in threes, from the top left: 5 gives column 2 and row
    // 1, the right edge at middle height.
    const int index = static_cast<int>(alignment);
    const int column = index % 3;
    const int row = index / 3;
    // A line wider than the rectangle gives a negative remainder, so a centred one sticks out
    // equally on both sides.
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) / 2 : rect.XMax() - width;
    const float y = row == 0 ? rect.YMax() - height : row == 1 ? rect.y + (rect.height - height) / 2 : rect.y;
    return {std::round(x), std::round(y)};
}

}  // namespace

// Looks for a batch before adding one, so callers on the same canvas object hand their pieces to
// the same batch and can be merged.
OverlayBatch& OverlayBatch::Of(SceneObject& canvasObject) {
    if (OverlayBatch* existing = canvasObject.GetComponent<OverlayBatch>()) return *existing;
    return canvasObject.AddComponent<OverlayBatch>();
}

// Returns null for an element without a canvas. Otherwise the canvas gains a batch if it had none,
// so this call can change the canvas object.
OverlayBatch* OverlayBatch::ForElement(const SceneObject& element) {
    Canvas* canvas = NearestCanvas(element);
    return canvas ? &Of(canvas->Object()) : nullptr;
}

// Must accept the same types as AddGraphic, which does the actual handing in. The casts let
// classes derived from Image or Text through as well.
bool OverlayBatch::CanBatch(const Graphic& graphic) {
    return dynamic_cast<const Image*>(&graphic) || dynamic_cast<const Text*>(&graphic);
}

// The first request in a new frame empties all the layers, not just the one asked for, so pieces
// of two frames are never mixed. Later requests in that frame append.
std::vector<OverlayBatch::Piece>& OverlayBatch::PiecesOf(Layer layer) {
    const uint64_t frame = Object().GetScene().FrameCount();
    if (frame != currentFrame_) {
        for (std::vector<Piece>& pieces : current_) pieces.clear();
        currentFrame_ = frame;
    }
    return current_[static_cast<size_t>(layer)];
}

void OverlayBatch::AddMesh(Layer layer, std::shared_ptr<const Mesh> mesh, const Mat4& toScreen, Color tint,
                           std::shared_ptr<const Texture> texture) {
    // Dropping a mesh without triangles here spares the comparison and the merging a piece that
    // would draw nothing.
    if (!mesh || mesh->Triangles().empty()) return;
    Piece piece;
    piece.kind = Kind::Mesh;
    piece.mesh = std::move(mesh);
    piece.texture = std::move(texture);
    piece.toScreen = toScreen;
    piece.tint = tint;
    PiecesOf(layer).push_back(std::move(piece));
}

void OverlayBatch::AddRect(Layer layer, std::shared_ptr<const Texture> texture, const Rect& rect,
                           const Mat4& toScreen, Color tint) {
    // The sizes are tested as "not greater than zero" so that NaN is refused along with zero and
    // negative values. The edge tests catch an infinite or NaN position.
    if (!(rect.width > 0) || !(rect.height > 0) || !std::isfinite(rect.XMax()) || !std::isfinite(rect.YMax())) {
        return;
    }
    Piece piece;
    piece.kind = Kind::Rect;
    piece.texture = std::move(texture);
    piece.rect = rect;
    piece.toScreen = toScreen;
    piece.tint = tint;
    PiecesOf(layer).push_back(std::move(piece));
}

// Notes down what AppendText needs for the line, since glyphs are laid out only when the frame is
// built. Empty text and text without a font add no piece.
void OverlayBatch::AddText(const Text& text, const Mat4& toScreen) {
    if (text.GetText().empty()) return;
    Piece piece;
    piece.kind = Kind::Text;
    piece.text = text.GetText();
    piece.font = text.GetFont();
    if (!piece.font) return;
    piece.fontSize = text.FontSize();
    piece.style = text.Style();
    piece.alignment = text.Alignment();
    piece.rect = text.LocalRect();
    piece.toScreen = toScreen;
    piece.tint = text.color;
    PiecesOf(Layer::Texts).push_back(std::move(piece));
}

// The result tells whether the type is one the batch handles, not whether a piece was added: an
// empty Text still returns true. An Image goes to the panels with its whole texture stretched over
// its rectangle.
bool OverlayBatch::AddGraphic(const Graphic& graphic, const Mat4& toScreen) {
    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        AddText(*text, toScreen);
        return true;
    }
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        AddRect(Layer::Panels, image->texture, image->LocalRect(), toScreen, image->color);
        return true;
    }
    return false;
}

// Prepare is reached through the layout of a layer, so one layer has to exist before there is
// anything to draw.
void OverlayBatch::OnCreated() { LayerAt(0); }

// Runs at the layout of each layer, but only the first call in a frame does the work. It compares
// the frame's pieces with those last built, and on a difference merges them and deals the draws
// out to the layers. Pieces have to be handed in before that first call.
void OverlayBatch::Prepare() {
    const uint64_t frame = Object().GetScene().FrameCount();
    // The flag is needed besides the frame number, which could equal the initial value of
    // preparedFrame_ before anything was prepared.
    if (prepared_ && preparedFrame_ == frame) return;
    prepared_ = true;
    preparedFrame_ = frame;
    // Pieces handed in during an earlier frame whose layout never ran are stale.
    if (currentFrame_ != frame) {
        for (std::vector<Piece>& pieces : current_) pieces.clear();
        currentFrame_ = frame;
    }
    // With the same pieces in the same order the layers already hold the right meshes, so nothing
    // is merged or marked dirty. A frame without pieces differs from a filled one before it and so
    // empties the layers.
    if (current_ == previous_) {
        for (std::vector<Piece>& pieces : current_) pieces.clear();
        return;
    }
    std::vector<Merged> merged;
    Build(merged);
    // Comes after Build, because the glyphs are looked up in the atlas while the text is being
    // merged.
    atlas_.Upload();
    ++buildCount_;
    drawCount_ = 0;
    size_t index = 0;
    for (Merged& draw : merged) {
        // A draw stays empty when it was opened for a mesh too large for the index range. Skipping
        // it keeps the used layers at the front without gaps.
        if (draw.triangles.empty()) continue;
        Mesh mesh;
        mesh.SetVertices(std::move(draw.vertices));
        mesh.SetUv(std::move(draw.uv));
        mesh.SetColors(std::move(draw.colors));
        mesh.SetTriangles(std::move(draw.triangles));
        LayerAt(index++).SetContent(draw.texture, std::move(mesh));
        ++drawCount_;
    }
    // Layers left over from a frame with more draws are emptied but kept for reuse. Those already
    // empty are passed over, since SetContent would mark them dirty again.
    for (; index < layers_.size(); ++index) {
        OverlayBatchLayer* layer = layers_[index].Get();
        if (layer && layer->HasTriangles()) layer->SetContent(nullptr, Mesh());
    }
    // The pieces just built become the yardstick for the next frame, and the older set is cleared
    // for refilling.
    std::swap(previous_, current_);
    for (std::vector<Piece>& pieces : current_) pieces.clear();
}

void OverlayBatch::Build(std::vector<Merged>& merged) {
    for (size_t layer = 0; layer < LAYER_COUNT; ++layer) {
        // Merging never reaches back before this index, so layers keep their order. Within a
        // layer, pieces with textures A, B, A become two draws, A with the first and third piece,
        // then B, so overlapping pieces there may change order.
        const size_t layerStart = merged.size();
        for (const Piece& piece : current_[layer]) {
            switch (piece.kind) {
                case Kind::Rect: {
                    const Rect& r = piece.rect;
                    // The corners run from the lower left through the lower right and upper right
                    // to the upper left, the order that the texture coordinates and AddQuad
                    // follow.
                    const Vec3 corners[4] = {piece.toScreen.MultiplyPoint3x4({r.x, r.y, 0}),
                                             piece.toScreen.MultiplyPoint3x4({r.XMax(), r.y, 0}),
                                             piece.toScreen.MultiplyPoint3x4({r.XMax(), r.YMax(), 0}),
                                             piece.toScreen.MultiplyPoint3x4({r.x, r.YMax(), 0})};
                    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    MergedFor(merged, layerStart, piece.texture, 4).AddQuad(corners, uvs, piece.tint);
                    break;
                }
                case Kind::Mesh: {
                    const Mesh& mesh = *piece.mesh;
                    const size_t count = mesh.Vertices().size();
                    Merged& draw = MergedFor(merged, layerStart, piece.texture, count);
                    // MergedFor opens a new draw without checking the size, so a mesh beyond the
                    // whole index range still has to be refused here.
                    if (!draw.HasRoom(count)) break;
                    const auto base = static_cast<uint32_t>(draw.vertices.size());
                    // Coordinates or colours that do not match the vertex count are ignored as a
                    // whole. Zero coordinates and white stand in for them, which keeps the arrays
                    // in step.
                    const bool hasUv = mesh.Uv().size() == count;
                    const bool hasColors = mesh.Colors().size() == count;
                    for (size_t i = 0; i < count; ++i) {
                        const Vec3 onScreen = piece.toScreen.MultiplyPoint3x4(mesh.Vertices()[i]);
                        draw.vertices.push_back({onScreen.x, onScreen.y, 0});
                        draw.uv.push_back(hasUv ? mesh.Uv()[i] : Vec2{});
                        draw.colors.push_back(Tinted(hasColors ? mesh.Colors()[i] : Color::White(), piece.tint));
                    }
                    // The mesh counts its vertices from 0, so its indices are shifted past those
                    // already present: with 8 vertices in the draw, index 2 becomes 10.
                    for (const uint32_t index : mesh.Triangles()) draw.triangles.push_back(base + index);
                    break;
                }
                case Kind::Text:
                    AppendText(piece, merged, layerStart);
                    break;
            }
        }
    }
}

// Lays the line out glyph by glyph in the element's own frame and transforms each quad to the
// screen. Text without a positive width or height adds nothing.
void OverlayBatch::AppendText(const Piece& piece, std::vector<Merged>& merged, size_t layerStart) {
    const Font& font = *piece.font;
    const int lineWidth = font.LineWidth(piece.text, piece.fontSize, piece.style);
    const int lineHeight = font.LineHeight(piece.fontSize);
    if (lineWidth <= 0 || lineHeight <= 0) return;
    // The element's rendered line is cut at the texture size limit.
    const int drawnWidth = std::min(lineWidth, Texture::MAX_TEXTURE_SIZE);
    const Vec2 corner = AlignedCorner(piece.rect, static_cast<float>(drawnWidth), static_cast<float>(lineHeight),
                                      piece.alignment);
    // The pen is 64 bits wide so that the advances of a very long text cannot overflow it.
    int64_t pen = 0;
    for (const char32_t character : DecodeUtf8(piece.text)) {
        if (pen >= drawnWidth) break;
        const int advance = font.GlyphAdvance(character, piece.fontSize, piece.style);
        // A character without an atlas glyph draws no quad, but the pen still moves on by its
        // advance below.
        if (const GlyphAtlas::Glyph* glyph = atlas_.Find(piece.font, piece.fontSize, piece.style, character)) {
            const float left = corner.x + static_cast<float>(pen + glyph->left);
            const float right = left + static_cast<float>(glyph->width);
            const float bottom = corner.y;
            const float top = bottom + static_cast<float>(glyph->height);
            const Vec3 corners[4] = {piece.toScreen.MultiplyPoint3x4({left, bottom, 0}),
                                     piece.toScreen.MultiplyPoint3x4({right, bottom, 0}),
                                     piece.toScreen.MultiplyPoint3x4({right, top, 0}),
                                     piece.toScreen.MultiplyPoint3x4({left, top, 0})};
            const Vec2 uvs[4] = {{glyph->u0, glyph->v0}, {glyph->u1, glyph->v0}, {glyph->u1, glyph->v1},
                                 {glyph->u0, glyph->v1}};
            // The page decides the texture, so a line whose glyphs lie on two pages is spread over
            // two draws.
            MergedFor(merged, layerStart, atlas_.PageTexture(static_cast<size_t>(glyph->page)), 4)
                .AddQuad(corners, uvs, piece.tint);
        }
        pen += advance;
    }
}

// Finds a draw of this layer with the same texture and enough room, or appends one. The reference
// holds only until the next call, since appending can move the vector's elements.
OverlayBatch::Merged& OverlayBatch::MergedFor(std::vector<Merged>& merged, size_t layerStart,
                                              const std::shared_ptr<const Texture>& texture, size_t vertexCount) {
    for (size_t i = layerStart; i < merged.size(); ++i) {
        if (merged[i].texture == texture && merged[i].HasRoom(vertexCount)) return merged[i];
    }
    merged.push_back({});
    merged.back().texture = texture;
    return merged.back();
}

OverlayBatchLayer& OverlayBatch::LayerAt(size_t index) {
    while (layers_.size() <= index) layers_.emplace_back();
    // A layer component that has gone is replaced in the same slot. The new one needs its
    // reference to the batch, as its layout calls Prepare through it.
    if (OverlayBatchLayer* existing = layers_[index].Get()) return *existing;
    OverlayBatchLayer& layer = Object().AddComponent<OverlayBatchLayer>();
    layer.batch = MakeRef(*this);
    layers_[index] = MakeRef(layer);
    return layer;
}

}  // namespace siteview
