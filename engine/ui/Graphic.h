// Graphic: the base of every overlay element that draws: it supplies a mesh
// and an optional texture, and the overlay layout draws them tinted by its
// colour.
//
// A graphic builds its mesh in its own frame, around the pivot of its
// object's UiRect (PopulateMesh), and the layout maps it to screen pixels.
// PopulateMesh runs only when the mesh is stale: before the first layout,
// after SetVerticesDirty, and when the rectangle's size or pivot changed.
// Moving, turning or scaling the element only re-maps the built mesh. A
// graphic on an object without a UiRect is laid out in an empty rectangle,
// where the base graphic draws nothing.
//
// A component that draws the graphic on its behalf (through the overlay
// batch) and rests while nothing it draws changes names itself the graphic's
// drawer: every change of the graphic's look (its mesh, colour or texture, or
// its rectangle's size, pivot or anchoring) wakes the drawer.
//
// Subclasses derive from Cloneable<Self, Graphic>. A clone copies the
// graphic's fields but builds its own mesh. The meshes are owned by the
// graphic; a frame's OverlayDraw shares the screen mesh, which the next
// layout may change in place (its Version tells).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace siteview {

class Texture;
class UiRect;
struct OverlayDraw;
struct RingInstances;

class Graphic : public Component {
public:
    bool enabled = true;

    const Color& GetColor() const { return color_; }
    void SetColor(const Color& color);

    // Makes the next layout rebuild the mesh.
    void SetVerticesDirty();
    bool IsVerticesDirty() const { return verticesDirty_; }
    // Counts the changes that made the mesh stale (SetVerticesDirty): whoever
    // draws the graphic on its behalf compares it to tell a changed text or
    // look from an unchanged one without rebuilding anything.
    uint64_t Revision() const { return revision_; }

    // The component woken by every change of the graphic's look; a copy of
    // the graphic has none.
    void SetDrawer(Component& drawer);
    bool IsDrawnBy(const Component& drawer) const { return drawer_.Get() == &drawer; }
    // Wakes the drawer, if any: for the graphic's own changes and those of
    // its rectangle.
    void WakeDrawer() const;

    // Fills mesh, which arrives empty, with the graphic's triangles in its own
    // frame (pixels, pivot at (0, 0), z = 0). The base fills the rectangle
    // (FillQuad).
    virtual void PopulateMesh(Mesh& mesh);
    // The texture the mesh is drawn with; null draws it plain white.
    virtual std::shared_ptr<const Texture> MainTexture() const { return nullptr; }
    // Fills mesh with rect as two white triangles, uv 0..1 from its lower-left
    // corner, wound clockwise on the screen like the rest of the overlay. A
    // rectangle without area adds nothing.
    static void FillQuad(Mesh& mesh, const Rect& rect);

    // The object's layout rectangle, or null.
    UiRect* GetUiRect() const;
    // The rectangle in the graphic's own frame; empty without a UiRect.
    Rect LocalRect() const;
    // The mesh in screen pixels as of the last layout (null before it).
    std::shared_ptr<const Mesh> ScreenMesh() const { return laidOut_ ? laidOut_->screenMesh : nullptr; }

protected:
    Graphic() = default;
    Graphic(const Graphic& other);

    // Runs at every layout, before the mesh is checked; a subclass refreshes
    // what the mesh depends on here and calls SetVerticesDirty when it must be
    // rebuilt.
    virtual void PrepareLayout() {}
    // A graphic that keeps its mesh in screen pixels itself returns it here
    // (after PrepareLayout); the layout draws it as it is, with no mesh of
    // its own and no mapping. Null for the usual graphic.
    virtual std::shared_ptr<const Mesh> ScreenSpaceMesh() const { return nullptr; }
    // A graphic that draws rings instanced returns them here (after
    // PrepareLayout), and the layout draws them as they are. Null for the
    // usual graphic and while there is no ring to draw.
    virtual std::shared_ptr<const RingInstances> ScreenRings() const { return nullptr; }

private:
    friend class OverlayLayout;

    // Brings the meshes up to date for an element mapped to the screen by
    // toScreen and fills draw with them.
    void LayOut(const Mat4& toScreen, OverlayDraw& draw);

    // The meshes of a graphic that the layout draws itself, and what they
    // were built for.
    struct LaidOut {
        Mesh localMesh;
        Rect builtRect;
        std::shared_ptr<Mesh> screenMesh = std::make_shared<Mesh>();
        Mat4 screenMatrix;
        bool screenStale = true;
    };

    Color color_ = Color::White();
    Ref<Component> drawer_;
    bool verticesDirty_ = true;
    uint64_t revision_ = 0;
    std::unique_ptr<LaidOut> laidOut_;
};

}  // namespace siteview
