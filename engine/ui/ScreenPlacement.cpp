// ScreenPlacement: the placement skipped when nothing moved.
#include "engine/ui/ScreenPlacement.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/OverlaySpace.h"

namespace siteview {

void ScreenPlacement::Place(SceneObject& element, const SceneObject& canvas, const Vec3& screen) {
    // Under the Canvas itself the local position is the screen position, so
    // an unchanged one needs no new placement.
    const bool onCanvas = element.Parent() == &canvas;
    if (onCanvas && placed_ && placed_->first == screen && placed_->second == element.transform.LocalPosition()) {
        return;
    }
    if (!onCanvas) {
        SetScreenPositionOf(element, screen);
        placed_.reset();
        return;
    }
    if (!screen.IsFinite()) return;
    element.transform.SetLocalPosition(screen);
    placed_.emplace(screen, element.transform.LocalPosition());
}

Mat4 ScreenPlacement::ToScreen(const SceneObject& element, const SceneObject& canvas) {
    return element.Parent() == &canvas ? element.transform.LocalMatrix() : LocalToScreenMatrix(element);
}

}  // namespace siteview
