// PhysicalShading: the renderer's physically based light — the sky
// background, the sun's shadow map and the lit program variants that shade
// metallic-roughness materials under a list's Lighting.
//
// The renderer owns one (none with Shading::Basic) and calls it per list:
// BeginList before the list's meshes, Use for every lit mesh draw,
// UseShadowOver after an unlit draw that receives shadows, and
// DrawSky after the opaque meshes of the first list when it shows the sky. It owns its programs,
// the sky's environment cube and the shadow map; meshes and textures come
// from the renderer's caches. Internal to render/; made, used and destroyed
// with its context current.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/draw/FrameDrawList.h"
#include "render/EnvironmentCube.h"
#include "render/GlProgram.h"
#include "render/ShadowCasters.h"
#include "render/ShadowFit.h"
#include "render/ShadowMap.h"

namespace siteview {

class GpuMeshCache;
class GpuTextureCache;

class PhysicalShading {
public:
    // Null, with the program's error line, when the sky or a shadow program cannot be built.
    static std::unique_ptr<PhysicalShading> Create();
    ~PhysicalShading();
    PhysicalShading(const PhysicalShading&) = delete;
    PhysicalShading& operator=(const PhysicalShading&) = delete;

    // Fills the background with the list's sky: the pixels whose depth is
    // still the cleared far value; leaves depth untouched.
    void DrawSky(const FrameDrawList& list, GLuint& currentProgram);
    // Starts a list: renders its shadow map (when it has one and the map does
    // not already hold the same casters seen the same way) and binds the
    // sky's reflections and the map for the list's lit draws. Leaves the
    // framebuffer and viewport as it found them; GL state otherwise changed.
    // Returns the shadow pass's draw count.
    int BeginList(const FrameDrawList& list, GpuMeshCache& meshes, GpuTextureCache& textures,
                  GLuint& currentProgram);
    // Binds the variant for this lit draw with the list's light and the
    // material's factors, maps and placements; null when that variant cannot
    // be built (the caller then draws it the basic way). The caller sets the
    // model and normal matrices, colour and alpha handling.
    const ProgramUniforms* Use(const MeshDraw& draw, GpuTextureCache& textures, GLuint& currentProgram);
    // Binds the program that lays the sun's shadow over an unlit draw just
    // made, when the list has a shadow map and the draw's material receives
    // shadows; null otherwise (nothing to lay over). The caller sets the
    // model matrix, colour and main texture placement, keeps the main
    // texture bound on unit 0 and draws with ShadowOverDrawState.
    const ProgramUniforms* UseShadowOver(const MeshDraw& draw, GLuint& currentProgram);

private:
    struct Variant {
        std::unique_ptr<GlProgram> program;
        uint64_t listUniformsFor = 0;
    };

    PhysicalShading() = default;
    Variant* VariantFor(uint32_t features);
    void SetListUniforms(const ProgramUniforms& uniforms) const;
    // Draws the casters into the map; its draw count, or none when the
    // driver cannot make the map. Restores the framebuffer and viewport.
    std::optional<int> DrawShadowMap(const FrameDrawList& list, const ShadowCasters& casters, int side,
                                     GpuMeshCache& meshes, GpuTextureCache& textures, GLuint& currentProgram);

    std::unique_ptr<GlProgram> sky_;
    std::unique_ptr<GlProgram> solidCaster_;
    std::unique_ptr<GlProgram> cutOutCaster_;
    std::unique_ptr<GlProgram> shadowOver_;
    uint64_t shadowOverUniformsFor_ = 0;
    std::map<uint32_t, Variant> variants_;
    EnvironmentCube environment_;
    ShadowMap shadowMap_;
    GLuint emptyArray_ = 0;
    const FrameDrawList* list_ = nullptr;
    std::optional<SunShadow> shadow_;
    // What the map now holds; none when it holds nothing usable.
    std::optional<ShadowCasters> drawnCasters_;
    uint64_t listSerial_ = 0;
};

}  // namespace siteview
