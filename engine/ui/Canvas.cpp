// Canvas: the overlay root's font, loaded on demand.
#include "engine/ui/Canvas.h"

namespace siteview {

std::shared_ptr<const Font> Canvas::GetFont() const {
    if (!font_ || font_->Path() != fontPath) font_ = std::make_shared<const Font>(fontPath);
    return font_;
}

}  // namespace siteview
