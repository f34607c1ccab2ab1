// Text: an overlay element that draws one line of text in its rectangle.
//
// The line is rendered by the element's font (its own, or else its Canvas's)
// into a texture of exactly the line's measured width and the font's line
// height, placed inside the rectangle by the alignment and tinted by the
// colour. The rendering is cached: it is redone at the layout after the text,
// size, style or font changed, never every frame. The text is UTF-8 and
// drawn as one line: a line break starts no new line.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Cloneable.h"
#include "engine/text/Font.h"
#include "engine/text/FontStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAlignment.h"

namespace siteview {

class Text : public Cloneable<Text, Graphic> {
public:
    static constexpr int DEFAULT_FONT_SIZE = 14;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    int FontSize() const { return fontSize_; }
    // Sizes outside [1, Font::MAX_FONT_SIZE] draw nothing and measure 0.
    void SetFontSize(int fontSize);
    FontStyle Style() const { return style_; }
    void SetStyle(FontStyle style);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);

    // A font of the element's own; null returns it to its Canvas's font.
    void SetFont(std::shared_ptr<const Font> font);
    // The font the element measures and draws with: its own, else its
    // Canvas's; null when it has neither.
    std::shared_ptr<const Font> GetFont() const;

    // The line's width in whole pixels (the sum of its glyph advances at the
    // element's size and style) and height; 0 without a font.
    int PreferredWidth() const;
    int PreferredHeight() const;

    // The rendered line as of the last layout; null before it.
    std::shared_ptr<const Texture> MainTexture() const override { return rendered_; }
    void PopulateMesh(Mesh& mesh) override;

protected:
    void PrepareLayout() override;

private:
    void MarkChanged();

    std::string text_;
    int fontSize_ = DEFAULT_FONT_SIZE;
    FontStyle style_ = FontStyle::Normal;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    std::shared_ptr<const Font> font_;

    bool renderStale_ = true;
    std::shared_ptr<const Font> renderedFont_;
    std::shared_ptr<const Texture> rendered_;
};

}  // namespace siteview
