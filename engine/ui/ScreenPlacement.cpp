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
    SetScreenPositionOf(element, screen);
    if (onCanvas) {
        placed_.emplace(screen, element.transform.LocalPosition());
    } else {
        placed_.reset();
    }
}

}  // namespace siteview
