// MaterialBuilder: engine materials from imported material descriptions.
//
// The glTF alpha modes map onto the engine's render states: OPAQUE is the
// opaque state; MASK the cut-out state (alpha test, queue 2450), with the
// file's cut-off kept by scaling the colour's alpha so that the shader's
// fixed test at 0.5 falls where the file's cut-off is; BLEND the fade state
// (source-alpha blending without depth writes, queue 3000). Double-sided
// materials cull nothing, the others cull back faces. Unlit materials use the
// unlit texture shader, in the queue of their alpha mode. A custom shader,
// when given, replaces the shader whatever the mode.
//
// The base colour factor is the main colour. Lit materials carry the whole
// metallic-roughness description besides: metallic and roughness factors,
// the maps, and the emissive factor times its strength as the emission.
// Every texture keeps its transform, turned from glTF texture space (v down)
// into the engine's (v up).
#pragma once

#include <memory>
#include <span>

#include "engine/graphics/Material.h"
#include "engine/graphics/Shader.h"
#include "importer/ModelData.h"

namespace siteview {

struct RenderQueues {
    static constexpr int OPAQUE = 2000;
    static constexpr int CUT_OUT = 2450;
    static constexpr int FADE = 3000;
};

// textures are the model's, by image index (ModelData::textures); an index
// outside them, or a null entry, is no texture. customShader may be null.
std::shared_ptr<Material> BuildMaterial(const ModelMaterial& description,
                                        std::span<const std::shared_ptr<Texture>> textures,
                                        const Shader* customShader);
// The material of primitives that name none: white, opaque, lit.
std::shared_ptr<Material> BuildDefaultMaterial(const Shader* customShader);
// A texture's placement in the engine's texture space, where v runs up: the
// glTF transform conjugated with the flip v -> 1 - v.
UvTransform EngineUvTransform(const MaterialTexture& texture);

}  // namespace siteview
