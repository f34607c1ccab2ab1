// Image: an overlay element that draws a texture stretched over its
// rectangle, tinted by its colour (no texture: a plain coloured rectangle).
// The element's z rotation and scale turn and scale the picture about the
// pivot. The texture is shared, not owned; changing it needs no mesh rebuild.
#pragma once

#include <memory>

#include "engine/scene/Cloneable.h"
#include "engine/ui/Graphic.h"

namespace siteview {

class Image : public Cloneable<Image, Graphic> {
public:
    std::shared_ptr<const Texture> texture;

    std::shared_ptr<const Texture> MainTexture() const override { return texture; }
};

}  // namespace siteview
