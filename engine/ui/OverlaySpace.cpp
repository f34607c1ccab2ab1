// OverlaySpace: element placement relative to the nearest Canvas.
#include "engine/ui/OverlaySpace.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace siteview {

// Walks up the parent chain to turn local transforms into a screen placement and back. The nearest
// Canvas ends the walk and adds no transform of its own, and setting a position applies the
// inverse of the parent's matrix.
Canvas* NearestCanvas(const SceneObject& object) {
    for (const SceneObject* current = &object; current; current = current->Parent()) {
        if (Canvas* canvas = current->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

Mat4 LocalToScreenMatrix(const SceneObject& object) {
    Mat4 matrix = Mat4::Identity();
    for (const SceneObject* current = &object; current; current = current->Parent()) {
        if (current->GetComponent<Canvas>()) break;
        // The parent's matrix goes on the left, so a child at x = 10 under a parent at 100 with
        // scale 2 lands at 120.
        matrix = current->transform.LocalMatrix() * matrix;
    }
    return matrix;
}

Vec3 ScreenPositionOf(const SceneObject& object) { return LocalToScreenMatrix(object).MultiplyPoint3x4(Vec3::Zero()); }

void SetScreenPositionOf(SceneObject& object, const Vec3& position) {
    if (object.GetComponent<Canvas>() || !position.IsFinite()) return;
    const Mat4 parentToScreen = object.Parent() ? LocalToScreenMatrix(*object.Parent()) : Mat4::Identity();
    object.transform.SetLocalPosition(parentToScreen.Inverse().MultiplyPoint3x4(position));
}

}  // namespace siteview
