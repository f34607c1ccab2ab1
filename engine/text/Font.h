// Font: one font face loaded from a file, for glyph metrics and for
// rasterising a line of text into a texture.
//
// Sizes are in pixels per em. Advances are whole pixels, taken from the
// face's unhinted advance widths rounded to the nearest pixel, so they are the
// same wherever the face file is the same. A character the face has no glyph
// for measures 0 and draws nothing. Bold and italic are synthesised from the
// one face.
//
// A Font whose file cannot be loaded logs one error line when it is made and
// then behaves as an empty face: every advance is 0 and every line renders
// blank. Glyphs are cached per (character, size, style) as they are first
// asked for; the cache is an implementation detail, so the measuring and
// rasterising calls are const. A Font is used from the engine's main thread;
// the FreeType state stays inside Font.cpp.
//
// Who holds fonts: each Canvas loads the font its texts use (Canvas::fontPath)
// and shares it with them; a Text may carry a font of its own instead.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/text/FontStyle.h"

namespace siteview {

class Texture;

class Font {
public:
    // Debian's fonts-dejavu-core.
    static constexpr const char* DEFAULT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Sizes outside [1, MAX_FONT_SIZE] measure 0 and render blank.
    static constexpr int MAX_FONT_SIZE = 1024;

    explicit Font(std::string path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return path_; }
    bool IsLoaded() const;

    bool HasGlyph(char32_t character) const;
    // The horizontal advance of character in whole pixels; 0 for a missing
    // glyph, an unloaded face or a size out of range.
    int GlyphAdvance(char32_t character, int fontSize, FontStyle style = FontStyle::Normal) const;
    // Prepares the glyphs of every character of text, so that later look-ups
    // and rasterising find them ready. UTF-16: a surrogate pair is one
    // character, a lone surrogate none.
    void RequestCharacters(std::u16string_view text, int fontSize, FontStyle style = FontStyle::Normal) const;
    void RequestCharacters(std::string_view utf8, int fontSize, FontStyle style = FontStyle::Normal) const;

    // The sum of the advances of the characters of utf8.
    int LineWidth(std::string_view utf8, int fontSize, FontStyle style = FontStyle::Normal) const;
    // The height of a rendered line: the face's ascender plus its descender
    // at that size, in whole pixels; 0 when nothing can be rendered.
    int LineHeight(int fontSize) const;
    // The distance from the bottom of a rendered line up to its baseline.
    int Descent(int fontSize) const;

    // One line of text as an RGBA8 texture (row 0 at the bottom): white, with
    // the glyphs' coverage in alpha. Its width is LineWidth (at most
    // Texture::MAX_TEXTURE_SIZE; glyphs past it are cut), its height is
    // LineHeight; ink above the ascender or below the descender is cut. An
    // empty line, an unloaded face or a size out of range gives a 1 x 1
    // transparent texture.
    std::shared_ptr<Texture> RenderLine(std::string_view utf8, int fontSize,
                                        FontStyle style = FontStyle::Normal) const;

private:
    struct Face;

    std::string path_;
    std::unique_ptr<Face> face_;
};

}  // namespace siteview
