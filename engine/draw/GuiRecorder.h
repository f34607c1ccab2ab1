// GuiRecorder: immediate-mode GUI drawing into the main camera's FrameDrawList.
//
// Components receive one in their OnGui hook. Coordinates are GUI
// coordinates: pixels from the top-left corner of the view, y growing
// downwards (screen positions, from the bottom-left, convert with
// ScreenHeight() - y). Each DrawTexture becomes one GuiTextureDraw, drawn
// after the overlay in call order. Without a target (no main camera rendered
// this frame) the calls are accepted and dropped.
#pragma once

#include <memory>

#include "engine/draw/FrameDrawList.h"

namespace siteview {

class GuiRecorder {
public:
    GuiRecorder(FrameDrawList* target, float screenWidth, float screenHeight)
        : target_(target), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

    // Draws texture stretched over the rectangle whose top-left corner is
    // (x, y). A null texture, or a rectangle with a value that is not finite,
    // draws nothing.
    void DrawTexture(float x, float y, float width, float height, std::shared_ptr<const Texture> texture,
                     Color tint = Color::White());

    float ScreenWidth() const { return screenWidth_; }
    float ScreenHeight() const { return screenHeight_; }

private:
    FrameDrawList* target_;
    float screenWidth_;
    float screenHeight_;
};

}  // namespace siteview
