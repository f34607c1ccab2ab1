// Image: an overlay element that draws a texture stretched over its
// rectangle, tinted by its colour (no texture: a plain coloured rectangle).
// The element's z rotation and scale turn and scale the picture about the
// pivot. The texture is shared, not owned; changing it needs no mesh rebuild
// but wakes the graphic's drawer.
#pragma once

#include <memory>
#include <utility>

#include "engine/scene/Cloneable.h"
#include "engine/ui/Graphic.h"

namespace siteview {

class Image : public Cloneable<Image, Graphic> {
public:
    void SetTexture(std::shared_ptr<const Texture> texture) {
        texture_ = std::move(texture);
        WakeDrawer();
    }
    std::shared_ptr<const Texture> MainTexture() const override { return texture_; }

private:
    std::shared_ptr<const Texture> texture_;
};

}  // namespace siteview
