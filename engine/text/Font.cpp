// Font: FreeType behind the Font interface: face loading, the glyph cache,
// metrics and line rasterising.
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/text/Utf8.h"

namespace siteview {
namespace {

constexpr char32_t LAST_CODE_POINT = 0x10FFFF;
// The glyph cache starts again once its bitmaps take more than this.
constexpr size_t GLYPH_CACHE_BYTES = 16u << 20;

bool IsSurrogate(char32_t character) { return character >= 0xD800 && character <= 0xDFFF; }

bool IsSizeInRange(int fontSize) { return fontSize >= 1 && fontSize <= Font::MAX_FONT_SIZE; }

// 26.6 fixed point to whole pixels, rounded to the nearest.
int RoundedPixels(FT_Pos value) { return SaturatingToInt(std::round(static_cast<double>(value) / 64.0)); }

// Keeps a 64-bit total inside int, so a very long line reports INT_MAX instead of wrapping round
// to a negative width.
int SaturatingSum(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

// Owns the FreeType handles and the glyph cache. An FT_Face has one current size and one glyph
// slot, both overwritten by later calls, so UseSize must run before metrics or glyphs are read,
// and LoadGlyph copies the coverage out of the slot. A null face is the empty state: Find then
// returns null and Ascent and Descent return 0.
struct Font::Face {
    // One glyph at one size and style; coverage rows run top to bottom.
    struct Glyph {
        int advance = 0;
        int left = 0;  // from the pen position to the bitmap's left edge
        int top = 0;   // from the baseline up to the bitmap's top row
        int width = 0;
        int rows = 0;
        std::vector<uint8_t> coverage;
    };

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The size last set on face; 0, which is outside the accepted range, means none is known to be
    // set.
    int currentSize = 0;
    std::unordered_map<uint64_t, Glyph> cache;
    // Counts the coverage bytes plus sizeof(Glyph) for each entry; it must be reset whenever the
    // cache is cleared.
    size_t cacheBytes = 0;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        // The face goes first, because FT_Done_FreeType also destroys the faces still belonging to
        // the library and would leave this pointer dangling.
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    bool Load(const std::string& path) {
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            return false;
        }
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            return false;
        }
        // Faces with only fixed bitmaps are refused: LoadGlyph needs outlines to slant, embolden
        // and render at whatever size is asked for.
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            face = nullptr;
            return false;
        }
        return true;
    }

    bool UseSize(int fontSize) {
        if (!face || !IsSizeInRange(fontSize)) return false;
        if (currentSize == fontSize) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(fontSize)) != 0) {
            // After a failure the face's size is uncertain, so forgetting it makes the next call
            // set the size again.
            currentSize = 0;
            return false;
        }
        currentSize = fontSize;
        return true;
    }

    int Ascent(int fontSize) {
        if (!UseSize(fontSize)) return 0;
        // Rounds up so that a partly covered top row is kept: an ascender of 950 in 26.6 units is
        // 14.84 pixels and gives 15.
        return std::max(0, SaturatingToInt(std::ceil(static_cast<double>(face->size->metrics.ascender) / 64.0)));
    }

    int Descent(int fontSize) {
        if (!UseSize(fontSize)) return 0;
        // FreeType's descender is negative below the baseline, hence the sign change: -241 is
        // -3.77 pixels and gives 4.
        return std::max(0, SaturatingToInt(std::ceil(-static_cast<double>(face->size->metrics.descender) / 64.0)));
    }

    // The cached glyph, loaded on first use; null when there is none to draw
    // or measure (no face, a size out of range, no such character).
    const Glyph* Find(char32_t character, int fontSize, FontStyle style) {
        if (!face || !IsSizeInRange(fontSize) || character > LAST_CODE_POINT || IsSurrogate(character)) {
            return nullptr;
        }
        // The style takes bits 0 and 1, the size the bits from 2 (1024 needs eleven, up to bit 12)
        // and the character those from 16, so the fields can't overlap once the range check has
        // passed. 'A' (65) at size 16 in Bold (1) gives 4259840 + 64 + 1 = 4259905.
        const uint64_t key = (static_cast<uint64_t>(character) << 16) | (static_cast<uint64_t>(fontSize) << 2) |
                             static_cast<uint64_t>(style);
        if (auto found = cache.find(key); found != cache.end()) return &found->second;
        // Clearing invalidates every pointer Find has returned, so callers must finish with one
        // glyph before asking for the next. Growth of the map alone leaves them valid. The test
        // precedes the insertion, so the last glyph added may take the total past the limit.
        if (cacheBytes > GLYPH_CACHE_BYTES) {
            cache.clear();
            cacheBytes = 0;
        }
        // A character the face lacks is stored too, as an empty glyph with advance 0, so repeated
        // requests don't go back to FreeType.
        Glyph glyph = LoadGlyph(character, fontSize, style);
        cacheBytes += glyph.coverage.size() + sizeof(Glyph);
        return &cache.emplace(key, std::move(glyph)).first->second;
    }

    Glyph LoadGlyph(char32_t character, int fontSize, FontStyle style) {
        Glyph glyph;
        const FT_UInt index = FT_Get_Char_Index(face, character);
        // Index 0 is FreeType's answer for an unmapped character; stopping here keeps the face's
        // missing-glyph box from being drawn.
        if (index == 0 || !UseSize(fontSize)) return glyph;
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return glyph;
        FT_GlyphSlot slot = face->glyph;
        // Styling works on the outline, so it must come before rendering; emboldening also changes
        // the advance, so it must come before that is read.
        if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Embolden(slot);
        if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) FT_GlyphSlot_Oblique(slot);
        glyph.advance = std::max(0, RoundedPixels(slot->advance.x));
        // The advance is already set, so a glyph without a usable bitmap, such as a space, still
        // moves the pen.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !bitmap.buffer) return glyph;
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        const size_t width = bitmap.width;
        const size_t pitch = static_cast<size_t>(std::abs(bitmap.pitch));
        glyph.coverage.resize(width * bitmap.rows);
        for (size_t row = 0; row < bitmap.rows; ++row) {
            // A negative pitch stores the rows bottom to top.
            const size_t sourceRow = bitmap.pitch >= 0 ? row : bitmap.rows - 1 - row;
            // Rows are copied singly because the pitch may exceed the width; coverage is packed
            // with no padding.
            std::copy_n(bitmap.buffer + sourceRow * pitch, width, glyph.coverage.begin() + row * width);
        }
        return glyph;
    }
};

Font::Font(std::string path) : path_(std::move(path)), face_(std::make_unique<Face>()) {
    if (!face_->Load(path_)) {
        Log::Error("can't load font: " + path_);
        // Replaces a Face that may hold a library but no face. face_ is never null, so the other
        // methods call through it unchecked.
        face_ = std::make_unique<Face>();
    }
}

Font::~Font() = default;

bool Font::IsLoaded() const { return face_->face != nullptr; }

bool Font::HasGlyph(char32_t character) const {
    // Asks the face directly, without loading a glyph or touching the cache.
    if (!face_->face || character > LAST_CODE_POINT || IsSurrogate(character)) return false;
    return FT_Get_Char_Index(face_->face, character) != 0;
}

int Font::GlyphAdvance(char32_t character, int fontSize, FontStyle style) const {
    const Face::Glyph* glyph = face_->Find(character, fontSize, style);
    return glyph ? glyph->advance : 0;
}

void Font::RequestCharacters(std::u16string_view text, int fontSize, FontStyle style) const {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // For the pair D83D DE00, high is 0x3D and low is 0x200, giving 0x10000 + 0xF400 +
            // 0x200 = U+1F600. The extra increment then skips the low unit.
            const char32_t high = unit - 0xD800u;
            const char32_t low = text[i + 1] - 0xDC00u;
            face_->Find(0x10000 + (high << 10) + low, fontSize, style);
            ++i;
        } else {
            // A lone surrogate also arrives here, and Find turns it away.
            face_->Find(unit, fontSize, style);
        }
    }
}

void Font::RequestCharacters(std::string_view utf8, int fontSize, FontStyle style) const {
    for (const char32_t character : DecodeUtf8(utf8)) face_->Find(character, fontSize, style);
}

int Font::LineWidth(std::string_view utf8, int fontSize, FontStyle style) const {
    int64_t width = 0;
    for (const char32_t character : DecodeUtf8(utf8)) width += GlyphAdvance(character, fontSize, style);
    return SaturatingSum(width);
}

int Font::LineHeight(int fontSize) const { return face_->Ascent(fontSize) + face_->Descent(fontSize); }

int Font::Descent(int fontSize) const { return face_->Descent(fontSize); }

std::shared_ptr<Texture> Font::RenderLine(std::string_view utf8, int fontSize, FontStyle style) const {
    const std::u32string characters = DecodeUtf8(utf8);
    const int width = std::min(LineWidth(utf8, fontSize, style), Texture::MAX_TEXTURE_SIZE);
    const int height = std::min(LineHeight(fontSize), Texture::MAX_TEXTURE_SIZE);
    // Text made up only of zero-advance characters ends here as well, like an empty line.
    if (width <= 0 || height <= 0) return std::make_shared<Texture>(1, 1);

    const int baseline = Descent(fontSize);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    int64_t pen = 0;
    for (const char32_t character : characters) {
        // Advances are never negative, so once past the right edge the pen can't come back.
        if (pen >= width) break;
        const Face::Glyph* glyph = face_->Find(character, fontSize, style);
        if (!glyph) continue;
        for (int row = 0; row < glyph->rows; ++row) {
            // Turns top-down glyph rows into bottom-up texture rows. With baseline 4 and top 12,
            // row 0 lands on y = 15 and row 11 on y = 4, the first row above the baseline.
            const int64_t y = int64_t{baseline} + glyph->top - 1 - row;
            if (y < 0 || y >= height) continue;
            for (int column = 0; column < glyph->width; ++column) {
                const int64_t x = pen + glyph->left + column;
                if (x < 0 || x >= width) continue;
                const uint8_t coverage =
                    glyph->coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph->width) +
                                    static_cast<size_t>(column)];
                uint8_t& alpha = pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                         static_cast<size_t>(x)) * 4 + 3];
                // Neighbouring glyph boxes can overlap; taking the larger value stops a later
                // glyph's blank pixels from erasing earlier ink.
                alpha = std::max(alpha, coverage);
            }
        }
        pen += glyph->advance;
    }
    auto texture = std::make_shared<Texture>(1, 1);
    texture->SetPixels(width, height, std::move(pixels));
    return texture;
}

}  // namespace siteview
