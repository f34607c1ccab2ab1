// OverlayBatch: collecting the frame's pieces and merging them per layer and
// texture.
#include "engine/ui/OverlayBatch.h"

#include <cmath>
#include <cstdint>
#include <functional>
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
#include "engine/ui/OverlayBatchLayer.h"

namespace siteview {

// One merged draw being built: its texture and its arrays.
struct OverlayBatch::Merged {
    std::shared_ptr<const Texture> texture;
    OverlayBatchLayer::Content content;

    // Room for count more vertices without passing the index range.
    bool HasRoom(size_t count) const { return count <= std::numeric_limits<uint32_t>::max() - content.vertices.size(); }

    void AddQuad(const Vec3 (&corners)[4], const Vec2 (&uvs)[4], Color color) {
        if (!HasRoom(4)) return;
        const auto base = static_cast<uint32_t>(content.vertices.size());
        for (int i = 0; i < 4; ++i) {
            content.vertices.push_back({corners[i].x, corners[i].y, 0});
            content.uv.push_back(uvs[i]);
            content.colors.push_back(color);
        }
        // Clockwise on the screen, as the overlay's own quads.
        content.triangles.insert(content.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
};

namespace {

// The x and y rows of an overlay element's matrix (the overlay draws in the
// plane), applied without a call per point.
struct PlaneMap {
    float xx, xy, xz, x0, yx, yy, yz, y0;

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
    const int index = static_cast<int>(alignment);
    const int column = index % 3;
    const int row = index / 3;
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) / 2 : rect.XMax() - width;
    const float y = row == 0 ? rect.YMax() - height : row == 1 ? rect.y + (rect.height - height) / 2 : rect.y;
    return {std::round(x), std::round(y)};
}

}  // namespace

OverlayBatch& OverlayBatch::Of(SceneObject& canvasObject) {
    if (OverlayBatch* existing = canvasObject.GetComponent<OverlayBatch>()) return *existing;
    return canvasObject.AddComponent<OverlayBatch>();
}

OverlayBatch* OverlayBatch::ForElement(const SceneObject& element) {
    Canvas* canvas = NearestCanvas(element);
    return canvas ? &Of(canvas->Object()) : nullptr;
}

OverlayBatch* OverlayBatch::Link::For(const SceneObject& element) {
    OverlayBatch* batch = batch_.Get();
    if (batch && element.Parent() == parent_) return batch;
    parent_ = element.Parent();
    batch = ForElement(element);
    batch_ = batch ? MakeRef(*batch) : Ref<OverlayBatch>();
    return batch;
}

bool OverlayBatch::CanBatch(const Graphic& graphic) {
    return dynamic_cast<const Image*>(&graphic) || dynamic_cast<const Text*>(&graphic);
}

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
    if (!mesh || mesh->Triangles().empty()) return;
    Piece piece;
    piece.kind = Kind::Mesh;
    piece.mesh = std::move(mesh);
    piece.texture = std::move(texture);
    piece.toScreen = toScreen;
    piece.tint = tint;
    PiecesOf(layer).push_back(std::move(piece));
}

void OverlayBatch::AddRect(Layer layer, std::shared_ptr<const Texture> texture, const Rect& rect, const Mat4& toScreen,
                           Color tint) {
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

void OverlayBatch::OnCreated() { LayerAt(0); }

void OverlayBatch::Invalidate() {
    for (std::vector<Piece>& pieces : previous_) pieces.clear();
    // An empty frame would still equal an empty previous one.
    forceBuild_ = true;
}

void OverlayBatch::Prepare() {
    const uint64_t frame = Object().GetScene().FrameCount();
    if (prepared_ && preparedFrame_ == frame) return;
    prepared_ = true;
    preparedFrame_ = frame;
    // Pieces handed in during an earlier frame whose layout never ran are stale.
    if (currentFrame_ != frame) {
        for (std::vector<Piece>& pieces : current_) pieces.clear();
        currentFrame_ = frame;
    }
    if (current_ == previous_ && !forceBuild_) {
        for (std::vector<Piece>& pieces : current_) pieces.clear();
        return;
    }
    forceBuild_ = false;
    ++buildCount_;
    std::vector<Merged> merged;
    Build(merged);
    atlas_.Upload();
    DropUnusedRuns(current_[static_cast<size_t>(Layer::Texts)].size());
    drawCount_ = 0;
    size_t index = 0;
    for (Merged& draw : merged) {
        if (draw.content.triangles.empty()) continue;
        LayerAt(index++).SetContent(draw.texture, std::move(draw.content));
        ++drawCount_;
    }
    for (; index < layers_.size(); ++index) {
        OverlayBatchLayer* layer = layers_[index].Get();
        if (layer && layer->HasTriangles()) layer->SetContent(nullptr, {});
    }
    std::swap(previous_, current_);
    for (std::vector<Piece>& pieces : current_) pieces.clear();
}

void OverlayBatch::Build(std::vector<Merged>& merged) {
    for (size_t layer = 0; layer < LAYER_COUNT; ++layer) {
        const size_t layerStart = merged.size();
        for (const Piece& piece : current_[layer]) {
            switch (piece.kind) {
                case Kind::Rect: {
                    const Rect& r = piece.rect;
                    const PlaneMap map(piece.toScreen);
                    const Vec3 corners[4] = {map({r.x, r.y, 0}), map({r.XMax(), r.y, 0}), map({r.XMax(), r.YMax(), 0}),
                                             map({r.x, r.YMax(), 0})};
                    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    MergedFor(merged, layerStart, piece.texture, 4).AddQuad(corners, uvs, piece.tint);
                    break;
                }
                case Kind::Mesh: {
                    const Mesh& mesh = *piece.mesh;
                    const size_t count = mesh.Vertices().size();
                    OverlayBatchLayer::Content& draw = MergedFor(merged, layerStart, piece.texture, count).content;
                    if (count > std::numeric_limits<uint32_t>::max() - draw.vertices.size()) break;
                    const auto base = static_cast<uint32_t>(draw.vertices.size());
                    const PlaneMap map(piece.toScreen);
                    for (const Vec3& vertex : mesh.Vertices()) draw.vertices.push_back(map(vertex));
                    if (mesh.Uv().size() == count) {
                        draw.uv.insert(draw.uv.end(), mesh.Uv().begin(), mesh.Uv().end());
                    } else {
                        draw.uv.resize(draw.uv.size() + count);
                    }
                    if (mesh.Colors().size() == count && piece.tint == Color::White()) {
                        draw.colors.insert(draw.colors.end(), mesh.Colors().begin(), mesh.Colors().end());
                    } else {
                        for (size_t i = 0; i < count; ++i) {
                            draw.colors.push_back(
                                Tinted(mesh.Colors().size() == count ? mesh.Colors()[i] : Color::White(), piece.tint));
                        }
                    }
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

size_t OverlayBatch::RunKeyHash::operator()(const RunKey& key) const {
    size_t hash = std::hash<const Font*>{}(key.font.get());
    hash = hash * 31 + std::hash<int>{}(key.fontSize);
    hash = hash * 31 + std::hash<int>{}(static_cast<int>(key.style));
    return hash * 31 + std::hash<std::string>{}(key.text);
}

const OverlayBatch::TextRun& OverlayBatch::RunOf(const Piece& piece) {
    RunKey key{piece.font, piece.fontSize, piece.style, piece.text};
    auto found = runs_.find(key);
    if (found == runs_.end()) {
        const Font& font = *piece.font;
        TextRun run;
        run.lineHeight = font.LineHeight(piece.fontSize);
        // The element's rendered line is cut at the texture size limit.
        run.drawnWidth = std::min(font.LineWidth(piece.text, piece.fontSize, piece.style), Texture::MAX_TEXTURE_SIZE);
        int64_t pen = 0;
        for (const char32_t character : DecodeUtf8(piece.text)) {
            if (pen >= run.drawnWidth) break;
            if (const GlyphAtlas::Glyph* glyph = atlas_.Find(piece.font, piece.fontSize, piece.style, character)) {
                run.glyphs.push_back({glyph, static_cast<int>(pen)});
            }
            pen += font.GlyphAdvance(character, piece.fontSize, piece.style);
        }
        found = runs_.emplace(std::move(key), std::move(run)).first;
    }
    found->second.lastBuild = buildCount_;
    return found->second;
}

void OverlayBatch::DropUnusedRuns(size_t used) {
    // Runs are kept while texts come back with the same words; a cache much
    // larger than what is drawn is trimmed to what the last build used.
    if (runs_.size() <= 2 * used + RUN_CACHE_SLACK) return;
    std::erase_if(runs_, [this](const auto& entry) { return entry.second.lastBuild != buildCount_; });
}

void OverlayBatch::AppendText(const Piece& piece, std::vector<Merged>& merged, size_t layerStart) {
    const TextRun& run = RunOf(piece);
    if (run.drawnWidth <= 0 || run.lineHeight <= 0) return;
    const Vec2 corner = AlignedCorner(piece.rect, static_cast<float>(run.drawnWidth),
                                      static_cast<float>(run.lineHeight), piece.alignment);
    const PlaneMap map(piece.toScreen);
    for (const auto& [glyph, pen] : run.glyphs) {
        const float left = corner.x + static_cast<float>(pen + glyph->left);
        const float right = left + static_cast<float>(glyph->width);
        const float bottom = corner.y;
        const float top = bottom + static_cast<float>(glyph->height);
        const Vec3 corners[4] = {map({left, bottom, 0}), map({right, bottom, 0}), map({right, top, 0}),
                                 map({left, top, 0})};
        const Vec2 uvs[4] = {
            {glyph->u0, glyph->v0}, {glyph->u1, glyph->v0}, {glyph->u1, glyph->v1}, {glyph->u0, glyph->v1}};
        MergedFor(merged, layerStart, atlas_.PageTexture(static_cast<size_t>(glyph->page)), 4)
            .AddQuad(corners, uvs, piece.tint);
    }
}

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
    if (OverlayBatchLayer* existing = layers_[index].Get()) return *existing;
    OverlayBatchLayer& layer = Object().AddComponent<OverlayBatchLayer>();
    layer.batch = MakeRef(*this);
    layers_[index] = MakeRef(layer);
    return layer;
}

}  // namespace siteview
