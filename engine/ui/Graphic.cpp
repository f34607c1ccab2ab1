// Graphic: the default quad, and mesh rebuilding on demand.
#include "engine/ui/Graphic.h"

#include "engine/draw/FrameDrawList.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace siteview {

// The drawer, the revision and the built meshes are left at their defaults, so the copy starts
// with stale vertices and builds meshes of its own at its first layout.
Graphic::Graphic(const Graphic& other) : Component(other), enabled(other.enabled), color_(other.color_) {}

void Graphic::SetColor(const Color& color) {
    color_ = color;
    WakeDrawer();
}

void Graphic::SetVerticesDirty() {
    // The flag is cleared by LayOut while the revision only grows, so a drawer that never lays the
    // graphic out can still see the change.
    verticesDirty_ = true;
    ++revision_;
    WakeDrawer();
}

void Graphic::SetDrawer(Component& drawer) { drawer_ = MakeRef(drawer); }

void Graphic::WakeDrawer() const {
    if (Component* drawer = drawer_.Get()) drawer->Wake();
}

void Graphic::PopulateMesh(Mesh& mesh) { FillQuad(mesh, LocalRect()); }

void Graphic::FillQuad(Mesh& mesh, const Rect& rect) {
    // Written as negated comparisons so that a NaN width or height is turned away as well.
    if (!(rect.width > 0) || !(rect.height > 0)) return;
    mesh.SetVertices(
        {{rect.x, rect.y, 0}, {rect.XMax(), rect.y, 0}, {rect.XMax(), rect.YMax(), 0}, {rect.x, rect.YMax(), 0}});
    mesh.SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    mesh.SetColors({Color::White(), Color::White(), Color::White(), Color::White()});
    mesh.SetTriangles({0, 2, 1, 0, 3, 2});
}

UiRect* Graphic::GetUiRect() const { return Object().GetComponent<UiRect>(); }

Rect Graphic::LocalRect() const {
    const UiRect* rect = GetUiRect();
    return rect ? rect->LocalRect() : Rect{};
}

void Graphic::LayOut(const Mat4& toScreen, OverlayDraw& draw) {
    // Must come first: a subclass may mark the vertices dirty here, and the screen mesh and rings
    // asked for next are as this call leaves them.
    PrepareLayout();
    if (std::shared_ptr<const RingInstances> rings = ScreenRings()) {
        draw.rings = std::move(rings);
        return;
    }
    if (std::shared_ptr<const Mesh> onScreen = ScreenSpaceMesh()) {
        draw.mesh = std::move(onScreen);
        draw.texture = MainTexture();
        draw.color = color_;
        return;
    }
    // Made at the first layout: graphics drawn on their behalf (through the
    // overlay batch) never need it.
    if (!laidOut_) laidOut_ = std::make_unique<LaidOut>();
    LaidOut& laidOut = *laidOut_;
    const Rect rect = LocalRect();
    if (verticesDirty_ || rect != laidOut.builtRect) {
        laidOut.localMesh.Clear();
        PopulateMesh(laidOut.localMesh);
        laidOut.builtRect = rect;
        verticesDirty_ = false;
        // The matrix may be the same as last time, so the rebuilt mesh has to force the mapping
        // below itself.
        laidOut.screenStale = true;
    }
    const Mesh& local = laidOut.localMesh;
    std::shared_ptr<Mesh>& screen = laidOut.screenMesh;
    // An element that neither changed nor moved skips this block and hands out the same screen
    // mesh, with its version untouched.
    if (laidOut.screenStale || toScreen != laidOut.screenMatrix) {
        std::vector<Vec3> vertices;
        vertices.reserve(local.Vertices().size());
        for (const Vec3& vertex : local.Vertices()) {
            const Vec3 onScreen = toScreen.MultiplyPoint3x4(vertex);
            // Depth is dropped after mapping, as the overlay is drawn flat.
            vertices.push_back({onScreen.x, onScreen.y, 0});
        }
        // Refilled in place rather than replaced, so holders of the shared pointer from an earlier
        // frame see the new vertices.
        screen->Clear();
        screen->SetVertices(std::move(vertices));
        screen->SetUv(local.Uv());
        screen->SetColors(local.Colors());
        screen->SetTriangles(local.Triangles());
        laidOut.screenMatrix = toScreen;
        laidOut.screenStale = false;
    }
    draw.mesh = screen;
    draw.texture = MainTexture();
    draw.color = color_;
}

}  // namespace siteview
