// FrameDrawList: everything one camera draws in one frame, as plain data.
//
// The scene fills one list per camera per frame; a rendering backend consumes
// it and tests read it without any graphics context. The backend draws, in
// this order: opaque meshes by render queue, the background behind them,
// transparent meshes (queue above TRANSPARENT_QUEUE_START) back to front by
// queue, the line batches, the overlay elements in hierarchy order, then the
// GUI textures. Lit meshes are shaded by the list's lighting and shadowed by the
// lit meshes that cast shadows (see the backend's Renderer). Meshes,
// materials and textures are shared with the scene, which keeps them alive
// and unchanged until the list has been drawn; their version numbers tell the
// backend when its uploaded copies are stale. Line batches hold either the
// vertices recorded this frame or a LineMesh that stays the same from frame
// to frame; the backend uploads such a mesh once. Rings (RingInstances) are
// drawn instanced where their overlay element stands in the overlay order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/draw/LineMesh.h"
#include "engine/graphics/Lighting.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace siteview {

class Material;
class Mesh;
class Texture;

// Vertices taken in pairs, each pair one segment, drawn with the material
// active at Begin (none: unlit vertex colours, alpha-blended, no depth write).
struct LineBatch {
    Mat4 model = Mat4::Identity();
    std::shared_ptr<const Material> material;
    LineVertices vertices;

    size_t SegmentCount() const { return vertices.size() / 2; }
};

// One (renderer, material) pair: the mesh's triangles drawn with one material.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    Mat4 model = Mat4::Identity();
    int renderQueue = 2000;  // the material's effective queue
};

// One ring of a RingInstances draw: the plane map from the ring's own frame
// (pixels, centre at (0, 0)) to screen pixels, applied as
// x' = (mapX.x * x + mapX.y * y) + mapX.z and likewise y' with mapY, its two
// radii, and the colours of its inner and outer vertices (already tinted).
struct RingInstance {
    Vec3 mapX;
    Vec3 mapY;
    float innerRadius = 0;
    float outerRadius = 0;
    Color innerColor;
    Color outerColor;
    bool operator==(const RingInstance&) const = default;
};

// Consecutive rings of a RingInstances draw that share one outline mesh: a
// ring's triangles with unit directions for positions (z = 0) and, in each
// vertex's uv, which radius it stands at (x: 0 the centre, 1 inner, 2 outer)
// and which colour it takes (y: 0 inner, 1 outer).
struct RingRun {
    std::shared_ptr<const Mesh> outline;
    size_t first = 0;
    size_t count = 0;
};

// Rings drawn instanced, in order, untextured: the runs cover rings in
// order. Owned by the overlay element that draws them, which may change it
// in place at its next layout; version tells the backend when it changed.
struct RingInstances {
    std::vector<RingInstance> rings;
    std::vector<RingRun> runs;
    uint64_t version = 0;
};

// An overlay element with a graphic, already laid out: its mesh is in screen
// pixels from the bottom-left corner (z = 0), textured (none: plain white)
// and tinted by color. An element that draws rings sets rings instead, and
// mesh, texture and color are unused.
struct OverlayDraw {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Texture> texture;
    Color color = Color::White();
    std::shared_ptr<const RingInstances> rings;
};

// A texture drawn by the immediate-mode GUI pass, in GUI coordinates: pixels
// from the top-left corner of the view.
struct GuiTextureDraw {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    std::shared_ptr<const Texture> texture;
    Color color = Color::White();
};

struct FrameDrawList {
    static constexpr int TRANSPARENT_QUEUE_START = 2500;

    Mat4 view = Mat4::Identity();
    Mat4 projection = Mat4::Identity();
    Vec3 cameraPosition;
    int viewportWidth = 0;
    int viewportHeight = 0;
    bool fromMainCamera = false;
    // The background: the lighting's sky when skyBackground is set (a
    // camera's list, unless the camera has a clear colour of its own),
    // otherwise clearColor, which is also what a frame without lists shows.
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    bool skyBackground = false;
    Lighting lighting;

    std::vector<MeshDraw> meshes;
    std::vector<LineBatch> lines;
    std::vector<OverlayDraw> overlay;
    std::vector<GuiTextureDraw> gui;

    size_t LineSegmentCount() const {
        size_t count = 0;
        for (const LineBatch& batch : lines) count += batch.SegmentCount();
        return count;
    }
};

}  // namespace siteview
