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
// A failure in one graphic is logged and skips that graphic only. A Canvas
// remembers which of its children the walk visits, so that a frame in which
// the scene's make-up did not change (Scene::StructureRevision) passes over
// none of the many elements that their owners lay out.
#pragma once

#include "engine/math/Mat4.h"
#include "engine/ui/Rect.h"

namespace siteview {

class Canvas;
class Scene;
class SceneObject;
struct FrameDrawList;

class OverlayLayout {
public:
    OverlayLayout(Scene& scene, FrameDrawList* target) : scene_(scene), target_(target) {}

    void Run();

private:
    // Whether the walk passes the object by (without looking further down).
    static bool Skipped(const SceneObject& object);
    void LayOutObject(SceneObject& object, const Mat4& parentToScreen, const Rect& parentRect);
    // A Canvas object's children, from the list the Canvas keeps while the
    // scene's make-up stays as it was.
    void LayOutCanvasChildren(SceneObject& object, Canvas& canvas, const Mat4& toScreen);

    Scene& scene_;
    FrameDrawList* target_;
    Rect view_;
};

}  // namespace siteview
