// ScreenPlacement: stands an overlay element at a screen point and remembers
// where, so that standing it at the same point again costs nothing.
//
// For elements placed every frame over a world point (never a Canvas object
// itself): while the point stays on the same pixel, the element is left as
// it is, and a child of the Canvas is placed through its own transform alone.
// Plain data owned by the element; a copy remembers what the original
// placed, which the copy's own transform then contradicts or confirms.
#pragma once

#include <optional>
#include <utility>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace siteview {

class SceneObject;

class ScreenPlacement {
public:
    // As SetScreenPositionOf, skipped when the element is a child of canvas
    // (whose frame is the screen's) that already stands at screen.
    void Place(SceneObject& element, const SceneObject& canvas, const Vec3& screen);

    // The element's LocalToScreenMatrix, taken from its own transform when
    // it is a child of canvas.
    static Mat4 ToScreen(const SceneObject& element, const SceneObject& canvas);

private:
    // The last screen point and the local position it gave.
    std::optional<std::pair<Vec3, Vec3>> placed_;
};

}  // namespace siteview
