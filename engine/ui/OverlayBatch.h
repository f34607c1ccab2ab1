// OverlayBatch: draws the many small overlay pieces of markers and info
// windows (rings, icons, panels, text lines) in a few draws instead of one
// draw per piece.
//
// It is a component on an overlay root (the object with the Canvas). In the
// GUI pass, elements hand it what they would have drawn, in screen pixels:
// meshes, textured rectangles and text lines. At the overlay layout of the
// same frame it merges them into one mesh per (layer, texture) and hands
// each merged mesh to one OverlayBatchLayer graphic on its object, which the
// overlay layout records as one draw. Layers are drawn in the order of Layer
// (rings, then icons, then panels, then texts), each piece in the order it
// was handed in within its layer; text lines are built from a GlyphAtlas, so
// all lines of a page of glyphs are one draw. So the number of draws follows
// the number of distinct icon pictures and glyph pages, not the number of
// markers. Pieces are handed in again every frame (immediate mode): what is
// not handed in is not drawn. When the frame's pieces equal the previous
// frame's, nothing is rebuilt.
//
// The batch owns its layers (components on its object) and the glyph atlas;
// the pieces it is handed are shared with their elements until the next
// frame's pieces replace them. Elements that hand their graphics to the
// batch switch off those graphics' own draws.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"
#include "engine/text/FontStyle.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAlignment.h"
#include "engine/ui/GlyphAtlas.h"

namespace siteview {

class Font;
class Graphic;
class Mesh;
class OverlayBatchLayer;
class SceneObject;
class Text;
class Texture;

class OverlayBatch : public Cloneable<OverlayBatch> {
public:
    enum class Layer { Rings, Icons, Panels, Texts };
    static constexpr size_t LAYER_COUNT = 4;

    OverlayBatch() = default;
    // A copy starts empty: pieces, layers and glyphs belong to one overlay.
    OverlayBatch(const OverlayBatch& other) : Cloneable(other) {}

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

    // Whether AddGraphic takes this graphic (images and texts).
    static bool CanBatch(const Graphic& graphic);

    // A mesh in some frame, mapped to the screen by toScreen; its vertex
    // colours are tinted.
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

    // Merges the frame's pieces into the layers; runs once per frame, from
    // the first layer's layout.
    void Prepare();

    // Makes the next Prepare rebuild every layer.
    void Invalidate();

    // Draws the last Prepare gave the layers (merged meshes with triangles).
    size_t DrawCount() const { return drawCount_; }
    // How many times the merged meshes were rebuilt.
    uint64_t BuildCount() const { return buildCount_; }
    const GlyphAtlas& Glyphs() const { return atlas_; }

protected:
    void OnCreated() override;

private:
    enum class Kind { Mesh, Rect, Text };
    struct Piece {
        Kind kind = Kind::Rect;
        std::shared_ptr<const Texture> texture;
        std::shared_ptr<const Mesh> mesh;
        Rect rect;
        Mat4 toScreen;
        Color tint;
        std::string text;
        std::shared_ptr<const Font> font;
        int fontSize = 0;
        FontStyle style = FontStyle::Normal;
        TextAlignment alignment = TextAlignment::UpperLeft;
        bool operator==(const Piece&) const = default;
    };
    struct Merged;
    using Pieces = std::array<std::vector<Piece>, LAYER_COUNT>;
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

    // Starts a new frame's pieces when the last ones were never laid out.
    std::vector<Piece>& PiecesOf(Layer layer);
    void Build(std::vector<Merged>& merged);
    void AppendText(const Piece& piece, std::vector<Merged>& merged, size_t layerStart);
    const TextRun& RunOf(const Piece& piece);
    void DropUnusedRuns(size_t used);
    // The merged draw of this texture among merged[layerStart...] with room
    // for vertexCount more vertices, added when there is none.
    static Merged& MergedFor(std::vector<Merged>& merged, size_t layerStart,
                             const std::shared_ptr<const Texture>& texture, size_t vertexCount);
    // The layer graphic for the index-th merged draw, made when missing.
    OverlayBatchLayer& LayerAt(size_t index);

    Pieces current_;
    Pieces previous_;
    uint64_t currentFrame_ = 0;
    uint64_t preparedFrame_ = 0;
    bool prepared_ = false;
    bool forceBuild_ = false;
    std::vector<Ref<OverlayBatchLayer>> layers_;
    GlyphAtlas atlas_;
    std::unordered_map<RunKey, TextRun, RunKeyHash> runs_;
    size_t drawCount_ = 0;
    uint64_t buildCount_ = 0;
};

}  // namespace siteview
