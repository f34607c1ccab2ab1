// GlyphAtlas: rasterising glyphs and packing them in shelves.
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "engine/graphics/Texture.h"
#include "engine/text/Font.h"

namespace siteview {
namespace {

// Transparent pixels between cells, so that filtering never reads a neighbour.
constexpr int GUTTER = 1;

// The UTF-8 bytes of one code point; surrogates and values past U+10FFFF
// become U+FFFD, as the decoder reads them.
std::string EncodeUtf8(char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    std::string bytes;
    if (c < 0x80) {
        bytes += static_cast<char>(c);
    } else if (c < 0x800) {
        // For a two-byte code point such as U+00E9, the top five bits give 0xC0 | 0x03 = 0xC3 and
        // the low six give 0x80 | 0x29 = 0xA9.
        bytes += static_cast<char>(0xC0 | (c >> 6));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes += static_cast<char>(0xE0 | (c >> 12));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (c >> 18));
        bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
    return bytes;
}

}  // namespace

// The font is hashed by its address, as the key's equality compares it, so two Font objects loaded
// alike still get separate glyphs.
size_t GlyphAtlas::KeyHash::operator()(const Key& key) const {
    size_t hash = std::hash<const Font*>{}(key.font);
    hash = hash * 31 + std::hash<int>{}(key.fontSize);
    hash = hash * 31 + std::hash<int>{}(static_cast<int>(key.style));
    return hash * 31 + std::hash<char32_t>{}(key.character);
}

const GlyphAtlas::Glyph* GlyphAtlas::Find(const std::shared_ptr<const Font>& font, int fontSize, FontStyle style,
                                          char32_t character) {
    if (!font) return nullptr;
    const Key key{font.get(), fontSize, style, character};
    auto found = glyphs_.find(key);
    if (found == glyphs_.end()) {
        // The key holds a raw pointer, so the atlas takes a share of the font here. Without it a
        // freed font's address could be reused by another font, which would then be given the old
        // glyphs.
        if (std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end()) fonts_.push_back(font);
        // An empty result is stored too, so a character that draws nothing is tried once per font,
        // size and style rather than at each look-up.
        found = glyphs_.emplace(key, Rasterise(*font, fontSize, style, character)).first;
    }
    // The pointer leads into the map's own node, which rehashing does not move, and nothing here
    // erases entries. Callers such as the overlay batch's text runs keep it across frames.
    return found->second ? &*found->second : nullptr;
}

std::optional<GlyphAtlas::Glyph> GlyphAtlas::Rasterise(const Font& font, int fontSize, FontStyle style,
                                                       char32_t character) {
    if (!font.HasGlyph(character)) return std::nullopt;
    const std::string padded = " " + EncodeUtf8(character) + " ";
    if (font.LineWidth(padded, fontSize, style) <= 0 || font.LineHeight(fontSize) <= 0) return std::nullopt;
    const std::shared_ptr<Texture> cell = font.RenderLine(padded, fontSize, style);
    const std::vector<uint8_t>& source = cell->Pixels();
    bool inked = false;
    // Pixels are four bytes with alpha last, so the scan reads bytes 3, 7, 11 and so on, and stops
    // at the first that is not zero.
    for (size_t alpha = 3; alpha < source.size() && !inked; alpha += 4) inked = source[alpha] != 0;
    // A space, or a glyph without ink at this size: nothing to draw.
    if (!inked) return std::nullopt;
    const int width = cell->Width();
    const int height = cell->Height();
    int x = 0;
    int y = 0;
    const size_t pageIndex = Place(width, height, x, y);
    // Taken only after Place, which may add a page and so reallocate pages_; a reference from
    // before it could dangle.
    Page& page = pages_[pageIndex];
    for (int row = 0; row < height; ++row) {
        const size_t from = static_cast<size_t>(row) * static_cast<size_t>(width) * 4;
        // Byte offset of the row's first pixel on the page. For a cell at x = 10, y = 20 on a page
        // 1024 wide, row 0 starts at (20 * 1024 + 10) * 4 = 81960.
        const size_t to = (static_cast<size_t>(y + row) * static_cast<size_t>(page.width) + static_cast<size_t>(x)) * 4;
        std::memcpy(page.pixels.data() + to, source.data() + from, static_cast<size_t>(width) * 4);
    }
    // The texture does not have the new pixels until Upload runs, so whoever finds glyphs must
    // upload before drawing.
    page.dirty = true;
    const auto pageWidth = static_cast<float>(page.width);
    const auto pageHeight = static_cast<float>(page.height);
    Glyph glyph;
    glyph.page = static_cast<int>(pageIndex);
    glyph.u0 = static_cast<float>(x) / pageWidth;
    glyph.v0 = static_cast<float>(y) / pageHeight;
    glyph.u1 = static_cast<float>(x + width) / pageWidth;
    glyph.v1 = static_cast<float>(y + height) / pageHeight;
    // The cell begins with the leading space: with a space advance of 5 the quad starts at pen -
    // 5, which puts the glyph itself at the pen.
    glyph.left = -font.GlyphAdvance(U' ', fontSize, style);
    glyph.width = width;
    glyph.height = height;
    return glyph;
}

// Takes the first page with room, in the order the pages were made, and adds a page when none has
// any. The gutter is added to the right of and above the cell, so x and y are the cell's own
// corner.
size_t GlyphAtlas::Place(int width, int height, int& x, int& y) {
    const int needWidth = width + GUTTER;
    const int needHeight = height + GUTTER;
    for (size_t index = 0; index < pages_.size(); ++index) {
        Page& page = pages_[index];
        // On a page 1024 wide with the cursor at 1000, a cell needing 30 would end at 1030, so the
        // shelf is closed. It stays closed even if the cell then goes to another page; closing an
        // empty shelf again adds 0.
        if (page.cursorX + needWidth > page.width) {
            // Next shelf.
            page.cursorY += page.shelfHeight;
            page.cursorX = 0;
            page.shelfHeight = 0;
        }
        if (page.cursorX + needWidth <= page.width && page.cursorY + needHeight <= page.height) {
            x = page.cursorX;
            y = page.cursorY;
            page.cursorX += needWidth;
            // The open shelf is the topmost one, so a taller cell may still join it and raise its
            // height; the next shelf starts above the tallest cell.
            page.shelfHeight = std::max(page.shelfHeight, needHeight);
            return index;
        }
    }
    Page page;
    // Rendered lines are at most MAX_TEXTURE_SIZE on each side, so a page
    // holding one always fits the same limit.
    page.width = std::min(std::max(PAGE_SIZE, needWidth), Texture::MAX_TEXTURE_SIZE);
    page.height = std::min(std::max(PAGE_SIZE, needHeight), Texture::MAX_TEXTURE_SIZE);
    page.pixels.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 4, 0);
    page.texture = std::make_shared<Texture>(page.width, page.height);
    // For a cell as wide as the size limit the gutter falls off the page and the cursor ends one
    // past its width, which sends the next cell to a new shelf.
    page.cursorX = needWidth;
    page.shelfHeight = needHeight;
    pages_.push_back(std::move(page));
    x = 0;
    y = 0;
    return pages_.size() - 1;
}

std::shared_ptr<const Texture> GlyphAtlas::PageTexture(size_t page) const {
    return page < pages_.size() ? pages_[page].texture : nullptr;
}

void GlyphAtlas::Upload() {
    for (Page& page : pages_) {
        if (!page.dirty) continue;
        page.texture->SetPixels(page.width, page.height, page.pixels);
        page.dirty = false;
    }
}

}  // namespace siteview
