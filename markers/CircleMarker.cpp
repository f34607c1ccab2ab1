// CircleMarker: the ring mesh, its size and its place on the screen.
#include "markers/CircleMarker.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/OverlaySpace.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/OverlayBatch.h"

namespace siteview {
namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// The colour as 8-bit channels would hold it.
float To8Bit(float channel) { return std::round(Clamp(channel, 0.0f, 1.0f) * 255.0f) / 255.0f; }
Color To8Bit(const Color& color) { return {To8Bit(color.r), To8Bit(color.g), To8Bit(color.b), To8Bit(color.a)}; }

}  // namespace

CircleMarker::CircleMarker(const CircleMarker& other)
    : Cloneable(other),
      innerRatio(other.innerRatio),
      sliceCount(other.sliceCount),
      outerColor(other.outerColor),
      innerColor(other.innerColor),
      realPos_(other.realPos_),
      radius_(other.radius_),
      meshCache_(other.meshCache_) {}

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

void CircleMarker::PopulateMesh(Mesh& mesh) {
    mesh.Clear();
    const Rect rect = LocalRect();
    const float outer = std::fmin(rect.width, rect.height) / 2;
    const float inner = outer * innerRatio;
    const Color innerVertex = To8Bit(innerColor);
    const Color outerVertex = To8Bit(outerColor);
    const int slices = sliceCount > MAX_SLICE_COUNT ? MAX_SLICE_COUNT : sliceCount;

    std::vector<Vec3> vertices{{0, 0, 0}};
    std::vector<Color> colors{innerVertex};
    std::vector<uint32_t> triangles;
    if (slices > 0) {
        const auto count = static_cast<size_t>(slices);
        vertices.reserve(1 + 3 * count);
        colors.reserve(1 + 3 * count);
        triangles.reserve(9 * count);
        const float step = 360.0f / static_cast<float>(slices);
        for (int i = 0; i < slices; ++i) {
            const float angle = step * static_cast<float>(i);
            const Vec2 onInner = CalcV(inner, angle);
            const Vec2 onOuter = CalcV(outer, angle);
            vertices.insert(vertices.end(),
                            {{onInner.x, onInner.y, 0}, {onInner.x, onInner.y, 0}, {onOuter.x, onOuter.y, 0}});
            colors.insert(colors.end(), {innerVertex, outerVertex, outerVertex});
        }
        // Slice j - 1 joined to slice j; the last slice joins slice 0.
        for (uint32_t j = 1; j <= count; ++j) {
            const uint32_t p = 3 * (j - 1);
            const uint32_t q = j == count ? 0 : 3 * j;
            triangles.insert(triangles.end(), {0, 1 + q, 1 + p, 2 + p, 2 + q, 3 + q, 2 + p, 3 + q, 3 + p});
        }
    }
    const size_t vertexCount = vertices.size();
    mesh.SetVertices(std::move(vertices));
    mesh.SetUv(std::vector<Vec2>(vertexCount));
    mesh.SetColors(std::move(colors));
    mesh.SetTriangles(std::move(triangles));
}

std::shared_ptr<const Mesh> CircleMarker::RingMesh() {
    const RingShape shape = CurrentShape();
    if (!ringMesh_ || !(shape == builtShape_)) {
        ringMesh_ = meshCache_->Get(shape, [this](Mesh& mesh) { PopulateMesh(mesh); });
        builtShape_ = shape;
    }
    return ringMesh_;
}

RingShape CircleMarker::CurrentShape() const {
    return {LocalRect(), innerRatio, sliceCount, outerColor, innerColor};
}

void CircleMarker::OnCreated() {
    // The overlay batch draws the ring; the graphic's own draw would draw it
    // twice, and the overlay layout has nothing else to do for it.
    enabled = false;
    UiRect* rect = GetUiRect();
    if (rect && !rect->IsAnchored() && Object().Children().empty()) rect->SetLaidOutByOwner(true);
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
    OverlayBatch* batch = batchLink_.For(Object());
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

// The piece handed in last is kept (or moved) while neither the mesh nor its
// tint changed; the overlay layout skips the ring, whose UiRect is laid out
// by its owner.
void CircleMarker::Draw(OverlayBatch& batch, const Vec3& screen) {
    placement_.Place(Object(), batch.Object(), screen);
    std::shared_ptr<const Mesh> mesh = RingMesh();
    const Transform& transform = Object().transform;
    // Only a ring right under the Canvas is placed by its own transform alone.
    std::optional<Drawn> drawn;
    if (Object().Parent() == &batch.Object()) {
        drawn = Drawn{&batch, mesh.get(), GetColor(), transform.LocalPosition(), transform.LocalScale(),
                      transform.LocalRotation()};
    }
    const bool sameLook = drawn && drawn_ && drawn_->batch == &batch && drawn_->mesh == mesh.get() &&
                          drawn_->tint == GetColor();
    if (sameLook && drawn == drawn_ && slot_.Hold(batch, Object())) {
        // Drawn as it was, and so until the view or the ring changes.
        Rest();
        return;
    }
    const Mat4 toScreen = ScreenPlacement::ToScreen(Object(), batch.Object());
    if (!(sameLook && slot_.Move(batch, toScreen))) {
        slot_.SetMesh(batch, OverlayBatch::Layer::Rings, std::move(mesh), toScreen, GetColor());
    }
    drawn_ = drawn;
}

}  // namespace siteview
