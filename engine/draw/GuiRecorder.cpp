// GuiRecorder: recording GUI texture draws.
#include "engine/draw/GuiRecorder.h"

#include <cmath>

namespace siteview {

void GuiRecorder::DrawTexture(float x, float y, float width, float height, std::shared_ptr<const Texture> texture,
                              Color tint) {
    if (!target_ || !texture) return;
    // NaN and infinity are dropped before they reach the list, while zero and negative sizes pass
    // and are recorded as given.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) return;
    target_->gui.push_back({x, y, width, height, std::move(texture), tint});
}

}  // namespace siteview
