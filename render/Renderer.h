// Renderer: the GLES 3.0 backend that draws FrameDrawLists.
//
// It is a pure consumer of the engine's per-camera draw lists: for each list
// it draws opaque meshes by render queue, the background behind them,
// transparent meshes back to front (see DrawOrder), the line batches, the
// overlay elements in order, then the GUI textures, with state resolved as DrawState describes;
// triangles get a slope-scaled depth offset, so that lines drawn on a surface
// show on it.
//
// Lit meshes are shaded physically (PhysicalShading, PbrShaderSource) under the list's
// lighting: the sun, the sky's hemisphere light and reflections of the sky,
// exposed, tone-mapped and sRGB-encoded; the first list with a sky
// background shows the sky where no opaque mesh covers it. Before a list's meshes, the sun's shadow map is rendered
// from the lit meshes that cast shadows (ShadowFit), fitted to what the
// camera sees; lines, overlay and GUI neither cast nor receive. Unlit draws
// keep their colours as they are, except that those whose material receives
// shadows are darkened where the sun is blocked. Shading::Basic instead draws lit meshes
// with a plain Lambert term and flat ambient, without sky or shadows, for
// devices too weak for the rest.
// Meshes and textures are uploaded once and reused until their Version
// changes, line meshes once for their life; the renderer holds them weakly
// and frees a copy once its object is gone. Overlay rings are drawn
// instanced, one draw per run of one outline, their records uploaded again
// when their version changes.
//
// A Renderer belongs to the GL context that was current when it was made: it
// draws into whatever framebuffer that context has bound, and must be
// destroyed with the context current and before the context itself. No GL
// type appears here, so drivers include this header freely.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "engine/draw/FrameDrawList.h"

namespace siteview {

struct DrawState;
struct GpuMesh;

enum class Shading { PhysicallyBased, Basic };

struct RenderStats {
    // Draws of the lists' items; the sky and the shadow passes are counted apart.
    int drawCalls = 0;
    // None in a frame whose shadow map was kept from the one before.
    int shadowDrawCalls = 0;
    int meshUploads = 0;
    int lineMeshUploads = 0;
    int textureUploads = 0;
    size_t cachedMeshes = 0;
    size_t cachedLineMeshes = 0;
    size_t cachedTextures = 0;
};

class Renderer {
public:
    // Needs a current GLES 3 context; null, with one error line, when the
    // programs cannot be built.
    static std::unique_ptr<Renderer> Create(Shading shading = Shading::PhysicallyBased);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one frame into the bound framebuffer of width x height pixels:
    // the first list clears to its clear colour, later lists (further
    // cameras) clear only depth and draw over it. With no lists the frame is
    // just the default clear colour. The picture's alpha is 1 everywhere.
    void DrawFrame(std::span<const FrameDrawList> lists, int width, int height);

    // Counts of the last DrawFrame.
    const RenderStats& LastFrameStats() const { return stats_; }

private:
    struct Resources;

    explicit Renderer(std::unique_ptr<Resources> resources);
    void DrawList(const FrameDrawList& list, bool first);
    void DrawMeshes(const FrameDrawList& list, bool withSky);
    // Lays the sun's shadow over an unlit textured draw just made, when its
    // material receives shadows and the list has a shadow map.
    void DrawShadowOver(const MeshDraw& draw, const DrawState& surface, const GpuMesh& gpu);
    void DrawLines(const FrameDrawList& list);
    void DrawOverlay(const FrameDrawList& list);
    void DrawRings(const std::shared_ptr<const RingInstances>& rings);
    void DrawGui(const FrameDrawList& list);

    std::unique_ptr<Resources> resources_;
    RenderStats stats_;
};

}  // namespace siteview
