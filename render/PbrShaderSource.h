// PbrShaderSource: the GLSL ES 3.00 text of the physically based lit program,
// in variants: each feature a material or a frame may lack is compiled in
// only where it is used, so that a plain surface pays for no texture reads
// and an unshadowed frame for no shadow lookups.
//
// The program reads the attribute locations of every program (0 position,
// 1 normal, 2 uv) and 4 tangent; its material textures sit on units 1 to 5,
// the sky's environment cube on 6 and the shadow map on 7 (see
// PbrTextureUnit). It shades metallic-roughness surfaces under one sun and a
// hemisphere sky with prefiltered reflections, then exposes, tone-maps
// (filmic) and sRGB-encodes the result, so its output goes straight to an
// 8-bit target. Internal to render/.
#pragma once

#include <cstdint>
#include <string>

namespace siteview {

enum PbrFeature : uint32_t {
    PBR_BASE_MAP = 1u << 0,
    PBR_METALLIC_ROUGHNESS_MAP = 1u << 1,
    PBR_NORMAL_MAP = 1u << 2,
    PBR_OCCLUSION_MAP = 1u << 3,
    PBR_EMISSION_MAP = 1u << 4,
    PBR_SHADOWS = 1u << 5,
    PBR_FEATURE_BITS = 6,
};

enum PbrTextureUnit : int {
    PBR_UNIT_BASE = 1,
    PBR_UNIT_METALLIC_ROUGHNESS = 2,
    PBR_UNIT_NORMAL = 3,
    PBR_UNIT_OCCLUSION = 4,
    PBR_UNIT_EMISSION = 5,
    PBR_UNIT_ENVIRONMENT = 6,
    PBR_UNIT_SHADOW = 7,
};

// Vertex and fragment text of the variant with these PbrFeature bits.
std::string PbrVertexSource(uint32_t features);
std::string PbrFragmentSource(uint32_t features);
// The shadow laid over an unlit textured surface, drawn again right after it
// with the same depth: black, as opaque as the sun is blocked there times the
// surface's own alpha (main texture, vertex colour and uColor), scaled by
// uShadowStrength; the map sits on unit 7 and the main texture on unit 0.
std::string ShadowOverVertexSource();
std::string ShadowOverFragmentSource();

}  // namespace siteview
