// CircleMarker: the look of a colour marker, a disc in innerColor inside a
// ring in outerColor, standing on the screen overlay at the screen point of a
// world point, always round and always the same size in pixels.
//
// It is an overlay graphic: PopulateMesh builds the ring in the graphic's own
// frame, around its pivot, with the outer radius half the smaller side of its
// layout rectangle. Rings are many and alike, so they are not drawn one by
// one: every frame the ring hands a small record (its radii, colours and
// place on the screen) to the ring layer of its Canvas's overlay batch
// (OverlayRingLayer), which draws all rings instanced from one outline per
// slice count, and the graphic's own draw stays switched off.
//
// A ring that drew what it drew in the last frame rests (Component::Rest),
// its record held in the layer, until the view or the scene's make-up changes
// or its operations change it; whoever sets its public fields wakes it.
//
// Its marker makes it as a copy of a template, places it under "Canvas",
// positions it through RealPos, sizes it through Radius, sets the colours and
// the ratio, and destroys it. While the world point is behind the camera the
// ring is not drawn and stays where it was last placed.
#pragma once

#include "engine/draw/FrameDrawList.h"
#include "engine/graphics/Mesh.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/OverlayBatch.h"
#include "engine/ui/OverlayRingLayer.h"
#include "engine/ui/ScreenPlacement.h"

namespace siteview {

class CircleMarker : public Cloneable<CircleMarker, Graphic> {
public:
    // More slices than this are drawn as this many: the index arithmetic and
    // the mesh stay bounded whatever the scene sets.
    static constexpr int MAX_SLICE_COUNT = 4096;

    float innerRatio = 0.33f;
    int sliceCount = 100;
    Color outerColor = Color::Blue();
    Color innerColor = Color::White();

    CircleMarker() = default;
    // A copy takes the original's look, size and world point; it is drawn
    // anew, in its own place in the drawing order.
    CircleMarker(const CircleMarker& other);

    Vec3 RealPos() const { return realPos_; }
    // Stores the point and moves the ring to its screen point at once.
    void SetRealPos(const Vec3& position);
    float Radius() const { return radius_; }
    // Makes the layout rectangle a square of twice the radius.
    void SetRadius(float radius);

    // (cos, sin) of deg degrees, times radius.
    static Vec2 CalcV(float radius, float deg);

    void PopulateMesh(Mesh& mesh) override;
    // The ring's record as the ring layer draws it, mapped to the screen by
    // toScreen.
    RingInstance Instance(const Mat4& toScreen) const;

    // Whether the world point was in front of the camera at the last placement.
    bool IsInFront() const { return inFront_; }

protected:
    void OnCreated() override;
    // Placed in the GUI pass, after every update step has moved the camera.
    void OnGui(GuiRecorder&) override;

private:
    // The slice count as drawn: more than MAX_SLICE_COUNT are drawn as that
    // many, fewer than none as none.
    int DrawnSliceCount() const;
    // The overlay batch of the ring's Canvas, or null outside any: for a
    // ring right under the Canvas, the one whose ring layer holds it, which
    // saves a walk up the hierarchy per ring per frame.
    OverlayBatch* Batch();
    // Hands the ring to batch's ring layer, standing at screen.
    void Draw(OverlayBatch& batch, const Vec3& screen);
    // Moves the ring to the screen point of realPos_; false when the point is
    // behind the camera (or there is no camera), leaving the ring where it was.
    bool PlaceOnScreen();

    Vec3 realPos_;
    float radius_ = 0;
    OverlayRingLayer::Slot slot_;
    ScreenPlacement placement_;
    bool inFront_ = true;
};

}  // namespace siteview
