// GlyphAtlas: glyphs rasterised once and packed into shared page textures, so
// that many lines of text draw as quads of one texture instead of one texture
// per line.
//
// Each glyph is rendered by its Font (Font::RenderLine) between two spaces,
// so that ink reaching past its advance box (italics, overhangs, combining
// marks) is kept; its quad starts one space's advance left of the pen. Glyphs
// are packed in shelves on pages of PAGE_SIZE pixels (a larger page for a
// glyph that does not fit one), with a transparent pixel between cells, and
// never move once placed, so quads built earlier stay valid. Pages only grow:
// the atlas holds what the texts of its overlay have ever used. The atlas
// keeps the fonts it has seen alive. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/text/FontStyle.h"

namespace siteview {

class Font;
class Texture;

class GlyphAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    struct Glyph {
        int page = 0;
        // Texture coordinates of the cell, 0..1, from the bottom-left.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        // The cell's left edge relative to the pen position, and its size, in pixels.
        int left = 0;
        int width = 0;
        int height = 0;
    };

    GlyphAtlas() = default;
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of character at that size and style, rasterised on first use;
    // null when it draws nothing (no glyph, no ink such as a space, a size
    // out of range).
    const Glyph* Find(const std::shared_ptr<const Font>& font, int fontSize, FontStyle style, char32_t character);

    size_t PageCount() const { return pages_.size(); }
    std::shared_ptr<const Texture> PageTexture(size_t page) const;
    // Copies the pixels of pages that gained glyphs into their textures.
    void Upload();

private:
    struct Key {
        const Font* font;
        int fontSize;
        FontStyle style;
        char32_t character;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Page {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        int cursorX = 0;
        int cursorY = 0;
        int shelfHeight = 0;
        bool dirty = false;
        std::shared_ptr<Texture> texture;
    };

    std::optional<Glyph> Rasterise(const Font& font, int fontSize, FontStyle style, char32_t character);
    // A page with room for a cell of that size (made when none has), and the
    // cell's lower-left corner on it.
    size_t Place(int width, int height, int& x, int& y);

    std::unordered_map<Key, std::optional<Glyph>, KeyHash> glyphs_;
    std::vector<std::shared_ptr<const Font>> fonts_;
    std::vector<Page> pages_;
};

}  // namespace siteview
