// OverlayLayout: the frame step that lays out the screen overlay and records
// it for drawing.
//
// It walks the hierarchy of every Canvas (in the order the Canvas components
// were made; a Canvas inside another's hierarchy is walked as part of it),
// depth first, parents before children, components in their object's order.
// Inactive and destroyed subtrees are skipped, and so are those whose owner
// lays them out itself (UiRect::IsLaidOutByOwner). On the way it places anchored
// rectangles, rebuilds the meshes of graphics that are stale, maps them to
// screen pixels and appends one OverlayDraw per enabled graphic that has at
// least one triangle to the target list (the main camera's). Without a target
// the layout still runs, so elements stay current, and nothing is recorded.
// A failure in one graphic is logged and skips that graphic only.
#pragma once

#include "engine/math/Mat4.h"
#include "engine/ui/Rect.h"

namespace siteview {

class Scene;
class SceneObject;
struct FrameDrawList;

class OverlayLayout {
public:
    OverlayLayout(Scene& scene, FrameDrawList* target) : scene_(scene), target_(target) {}

    void Run();

private:
    void LayOutObject(SceneObject& object, const Mat4& parentToScreen, const Rect& parentRect);

    Scene& scene_;
    FrameDrawList* target_;
    Rect view_;
};

}  // namespace siteview
