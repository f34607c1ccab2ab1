// OverlayLayout: the depth-first walk over the overlay hierarchies.
#include "engine/ui/OverlayLayout.h"

#include <exception>
#include <string>

#include "engine/draw/FrameDrawList.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace siteview {
namespace {

// The walk starts at Canvases with no other Canvas above them, so a nested one is laid out once,
// through its ancestor. LayOutObject carries a to-screen matrix and the parent's rectangle down
// the tree, and settles an object's own position before its graphics and children use it. A Canvas
// starts both afresh, with an identity matrix and the whole view, and its children go through a
// list it keeps between frames. Graphics run their own code during the walk, so the loops and the
// kept list allow for a hierarchy that changes under them.
bool HasCanvasAbove(const SceneObject& object) {
    for (const SceneObject* ancestor = object.Parent(); ancestor; ancestor = ancestor->Parent()) {
        if (ancestor->GetComponent<Canvas>()) return true;
    }
    return false;
}

}  // namespace

void OverlayLayout::Run() {
    view_ = {0, 0, static_cast<float>(scene_.ScreenWidth()), static_cast<float>(scene_.ScreenHeight())};
    for (Canvas* canvas : scene_.ActiveComponents<Canvas>()) {
        if (!HasCanvasAbove(canvas->Object())) LayOutObject(canvas->Object(), Mat4::Identity(), view_);
    }
}

bool OverlayLayout::Skipped(const SceneObject& object) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return true;
    const UiRect* rect = object.GetComponent<UiRect>();
    // An object without a UiRect has no owner to lay it out, so the walk takes it.
    return rect && rect->IsLaidOutByOwner();
}

void OverlayLayout::LayOutCanvasChildren(SceneObject& object, Canvas& canvas, const Mat4& toScreen) {
    Canvas::VisitedChildren& visited = canvas.visitedChildren;
    // Taken before any child runs, so that a change made during the walk shows as a different
    // revision at the end.
    const uint64_t revision = scene_.StructureRevision();
    if (visited.valid && visited.revision == revision) {
        // LayOutObject tests Skipped again, so a child on the kept list is still passed by if it
        // no longer qualifies.
        for (SceneObject* child : visited.children) LayOutObject(*child, toScreen, view_);
    } else {
        visited.children.clear();
        // By index: a graphic's own code may add components or children.
        for (size_t i = 0; i < object.Children().size(); ++i) {
            SceneObject& child = *object.Children()[i];
            if (Skipped(child)) continue;
            visited.children.push_back(&child);
            LayOutObject(child, toScreen, view_);
        }
    }
    // A walk that changed the make-up is not kept: the next one looks again.
    visited.valid = scene_.StructureRevision() == revision;
    visited.revision = revision;
}

void OverlayLayout::LayOutObject(SceneObject& object, const Mat4& parentToScreen, const Rect& parentRect) {
    if (Skipped(object)) return;
    UiRect* rect = object.GetComponent<UiRect>();
    Canvas* canvas = object.GetComponent<Canvas>();
    const bool isCanvas = canvas != nullptr;
    if (rect && rect->IsAnchored() && !isCanvas) {
        const Vec2 point = rect->AnchorPoint();
        const Vec2 offset = rect->AnchorOffset();
        const Vec3 current = object.transform.LocalPosition();
        // The anchor point is a fraction of the parent's size: with a parent at x 0, width 800,
        // point 0.5 and offset -20, x becomes 380. Depth is left as it was.
        object.transform.SetLocalPosition({parentRect.x + point.x * parentRect.width + offset.x,
                                           parentRect.y + point.y * parentRect.height + offset.y, current.z});
    }
    // Computed after the anchoring above, which changes the local matrix. A Canvas ignores its own
    // transform and its parents'.
    const Mat4 toScreen = isCanvas ? Mat4::Identity() : parentToScreen * object.transform.LocalMatrix();

    // By index: a graphic's own code may add components or children.
    for (size_t i = 0; i < object.Components().size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(object.Components()[i].get());
        if (!graphic || !graphic->enabled) continue;
        try {
            // A fresh draw for each graphic, recorded only once LayOut has returned, so a graphic
            // that throws leaves no half-filled entry in the list.
            OverlayDraw draw;
            graphic->LayOut(toScreen, draw);
            // Rings count as something to draw even without a mesh.
            const bool draws = draw.rings || (draw.mesh && !draw.mesh->Triangles().empty());
            if (target_ && draws) target_->overlay.push_back(std::move(draw));
        } catch (const std::exception& failure) {
            Log::Error(std::string("overlay graphic on ") + object.Name() + " failed: " + failure.what());
        }
    }

    if (canvas) {
        LayOutCanvasChildren(object, *canvas, toScreen);
        return;
    }
    // Anchored children of an object without a UiRect are placed against the size of the whole
    // view.
    const Rect childRect = rect ? rect->LocalRect() : view_;
    for (size_t i = 0; i < object.Children().size(); ++i) LayOutObject(*object.Children()[i], toScreen, childRect);
}

}  // namespace siteview
