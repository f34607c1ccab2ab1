// Text: measuring, cached line rendering and the aligned quad.
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/graphics/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OverlaySpace.h"

namespace siteview {
namespace {

// The offset of a line of the given size inside rect, on each axis as the
// alignment says.
Vec2 AlignedCorner(const Rect& rect, float width, float height, TextAlignment alignment) {
    const int index = static_cast<int>(alignment);
    const int column = index % 3;  // left, center, right
    const int row = index / 3;     // upper, middle, lower
    const float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - width) / 2 : rect.XMax() - width;
    const float y = row == 0 ? rect.YMax() - height : row == 1 ? rect.y + (rect.height - height) / 2 : rect.y;
    return {x, y};
}

}  // namespace

void Text::MarkChanged() {
    renderStale_ = true;
    SetVerticesDirty();
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    MarkChanged();
}

void Text::SetFontSize(int fontSize) {
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    MarkChanged();
}

void Text::SetStyle(FontStyle style) {
    if (style == style_) return;
    style_ = style;
    MarkChanged();
}

void Text::SetAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<const Font> font) {
    if (font == font_) return;
    font_ = std::move(font);
    MarkChanged();
}

std::shared_ptr<const Font> Text::GetFont() const {
    if (font_) return font_;
    const Canvas* canvas = NearestCanvas(Object());
    return canvas ? canvas->GetFont() : nullptr;
}

int Text::PreferredWidth() const {
    const std::shared_ptr<const Font> font = GetFont();
    return font ? font->LineWidth(text_, fontSize_, style_) : 0;
}

int Text::PreferredHeight() const {
    const std::shared_ptr<const Font> font = GetFont();
    return font ? font->LineHeight(fontSize_) : 0;
}

void Text::PrepareLayout() {
    std::shared_ptr<const Font> font = GetFont();
    if (!renderStale_ && font == renderedFont_) return;
    renderStale_ = false;
    renderedFont_ = std::move(font);
    const bool drawsAnything = renderedFont_ && renderedFont_->LineWidth(text_, fontSize_, style_) > 0 &&
                               renderedFont_->LineHeight(fontSize_) > 0;
    rendered_ = drawsAnything ? renderedFont_->RenderLine(text_, fontSize_, style_) : nullptr;
    SetVerticesDirty();
}

void Text::PopulateMesh(Mesh& mesh) {
    if (!rendered_) return;
    // The texture may be narrower than the measured line when it hit the
    // texture size limit.
    const auto width = static_cast<float>(rendered_->Width());
    const auto height = static_cast<float>(rendered_->Height());
    // On whole pixels of the element's frame, so that the glyphs stay sharp
    // on an element at a whole-pixel position and unit scale.
    const Vec2 corner = AlignedCorner(LocalRect(), width, height, alignment_);
    FillQuad(mesh, {std::round(corner.x), std::round(corner.y), width, height});
}

}  // namespace siteview
