// CircleMarker: the ring's record, its size and its place on the screen.
#include "markers/CircleMarker.h"

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/draw/RingOutline.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/OverlaySpace.h"
#include "engine/ui/UiRect.h"

namespace siteview {
namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// The colour as 8-bit channels would hold it. Rounded half away from zero,
// as std::round rounds, without a call per channel: below 256 the whole part
// and the fraction of a float are exact.
float To8Bit(float channel) {
    const float scaled = Clamp(channel, 0.0f, 1.0f) * 255.0f;
    if (!(scaled >= 0.0f)) return std::round(scaled) / 255.0f;
    const float whole = static_cast<float>(static_cast<int>(scaled));
    return (scaled - whole >= 0.5f ? whole + 1.0f : whole) / 255.0f;
}
Color To8Bit(const Color& color) { return {To8Bit(color.r), To8Bit(color.g), To8Bit(color.b), To8Bit(color.a)}; }

Color Tinted(const Color& color, const Color& tint) {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

}  // namespace

CircleMarker::CircleMarker(const CircleMarker& other)
    : Cloneable(other),
      innerRatio(other.innerRatio),
      sliceCount(other.sliceCount),
      outerColor(other.outerColor),
      innerColor(other.innerColor),
      realPos_(other.realPos_),
      radius_(other.radius_) {}

void CircleMarker::SetRealPos(const Vec3& position) {
    Wake();
    realPos_ = position;
    inFront_ = PlaceOnScreen();
}

void CircleMarker::SetRadius(float radius) {
    Wake();
    UiRect::GetOrAdd(Object()).SetSize({2 * radius, 2 * radius});
    radius_ = radius;
}

Vec2 CircleMarker::CalcV(float radius, float deg) {
    return {std::cos(deg * DEGREES_TO_RADIANS) * radius, std::sin(deg * DEGREES_TO_RADIANS) * radius};
}

int CircleMarker::DrawnSliceCount() const {
    return sliceCount > MAX_SLICE_COUNT ? MAX_SLICE_COUNT : sliceCount > 0 ? sliceCount : 0;
}

void CircleMarker::PopulateMesh(Mesh& mesh) {
    const Mat4 own = Mat4::Identity();
    ExpandRing(*MakeRingOutline(DrawnSliceCount()), Instance(own), mesh);
}

RingInstance CircleMarker::Instance(const Mat4& toScreen) const {
    const Rect rect = LocalRect();
    const float outer = std::fmin(rect.width, rect.height) / 2;
    const Color& tint = GetColor();
    // The rows of the plane map; the ring lies in its own z = 0 plane.
    return {{toScreen.m[0], toScreen.m[4], toScreen.m[12]},
            {toScreen.m[1], toScreen.m[5], toScreen.m[13]},
            outer * innerRatio,
            outer,
            Tinted(To8Bit(innerColor), tint),
            Tinted(To8Bit(outerColor), tint)};
}

void CircleMarker::OnCreated() {
    // The overlay batch draws the ring; the graphic's own draw would draw it
    // twice, and the overlay layout has nothing else to do for it.
    enabled = false;
    UiRect* rect = GetUiRect();
    if (rect && !rect->IsAnchored() && Object().Children().empty()) rect->SetLaidOutByOwner(true);
}

OverlayBatch* CircleMarker::Batch() {
    if (OverlayRingLayer* layer = slot_.Layer(); layer && Object().Parent() == &layer->Object()) {
        if (OverlayBatch* batch = layer->Object().GetComponent<OverlayBatch>()) return batch;
    }
    return OverlayBatch::ForElement(Object());
}

bool CircleMarker::PlaceOnScreen() {
    const Camera* camera = GetScene().MainCamera();
    if (!camera) return false;
    const Vec3 screen = camera->WorldToScreenPoint(realPos_);
    if (!(screen.z > 0) || !screen.IsFinite()) return false;
    SetScreenPositionOf(Object(), screen);
    return true;
}

void CircleMarker::OnGui(GuiRecorder&) {
    slot_.Release();
    const Camera* camera = GetScene().MainCamera();
    OverlayBatch* batch = Batch();
    if (!camera || !batch) {
        inFront_ = PlaceOnScreen();
        return;
    }
    const Vec3 screen = batch->ProjectorFor(*camera).WorldToScreenPoint(realPos_);
    inFront_ = screen.z > 0 && screen.IsFinite();
    if (!inFront_) {
        // Nothing is drawn until the view or the ring changes.
        Rest();
        return;
    }
    Draw(*batch, screen);
}

// The record drawn last is held while nothing it shows changed: only a ring
// right under the Canvas, which is placed by its own transform alone, since a
// move of some other ancestor would not wake it. The overlay layout skips
// the ring, whose UiRect is laid out by its owner.
void CircleMarker::Draw(OverlayBatch& batch, const Vec3& screen) {
    placement_.Place(Object(), batch.Object(), screen);
    OverlayRingLayer& layer = batch.Rings();
    const int slices = DrawnSliceCount();
    const RingInstance ring = Instance(ScreenPlacement::ToScreen(Object(), batch.Object()));
    const RingInstance* drawn = slot_.Current(layer);
    if (Object().Parent() == &batch.Object() && drawn && *drawn == ring && slot_.CurrentSlices(layer) == slices &&
        slot_.Hold(layer, Object())) {
        // Drawn as it was, and so until the view or the ring changes.
        Rest();
        return;
    }
    slot_.Set(layer, slices, ring);
}

}  // namespace siteview
