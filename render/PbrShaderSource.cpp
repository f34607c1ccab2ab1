// PbrShaderSource: the lit program's text and its feature defines.
#include "render/PbrShaderSource.h"

#include "render/DisplayEncodingGlsl.h"

namespace siteview {
namespace {

// The lit share of the sun: the map's own filtered comparison weighs the
// four nearest texels bilinearly, so the edge is smoothed over a texel; lit
// outside the map.
constexpr const char* SUN_VISIBILITY = R"(
float SunVisibility() {
    vec3 at = vShadowPosition;
    float lit = textureLod(uShadowMap, at, 0.0);
    bool inside = all(greaterThanEqual(at, vec3(0.0))) && all(lessThanEqual(at, vec3(1.0)));
    return inside ? lit : 1.0;
}
)";

// The text has no #version line because Defines supplies it, along with the macros that the #ifdef
// blocks test. Location 3, the vertex colour, goes unread: the lit program takes its colour from
// uColor alone. The tangent runs along the surface and so turns with uModel, while the normal has
// its own matrix; aTangent.w passes through untouched because the fragment stage uses only its
// sign, to choose the bitangent's side. vNormal is not unit length here, so the shadow offset
// divides by its length: a normal of length 2 with an offset of 0.03 still moves the lookup by
// 0.03 world units.
constexpr const char* VERTEX_BODY = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 4) in vec4 aTangent;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
#ifdef NORMAL_MAP
out vec4 vTangent;
#endif
#ifdef SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShadowPosition;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
#ifdef SHADOWS
    // The sun's projection is affine, so the map position interpolates
    // exactly; the receiver is looked up a little along its normal.
    float normalLength = length(vNormal);
    vec3 offset = normalLength > 0.0 ? vNormal * (uShadowNormalOffset / normalLength) : vec3(0.0);
    vShadowPosition = (uShadowMatrix * vec4(world.xyz + offset, 1.0)).xyz;
#endif
#ifdef NORMAL_MAP
    vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
#endif
    gl_Position = uViewProjection * world;
}
)";

// Light arrives as radiance scaled so that a white matte surface facing the
// sun shows uSunRadiance; the specular lobe is scaled to match (times pi).
// uAlphaMode: 0 opaque (alpha 1), 1 straight alpha, 2 premultiplied (the
// diffuse part times alpha; highlights and emission stay, as on glass).
constexpr const char* FRAGMENT_DECLARATIONS = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
#ifdef NORMAL_MAP
in vec4 vTangent;
#endif
uniform vec4 uColor;
uniform float uMetallic;
uniform float uRoughness;
uniform float uNormalScale;
uniform float uOcclusionStrength;
uniform vec3 uEmission;
uniform mat3x2 uMainUv;
uniform mat3x2 uMetallicRoughnessUv;
uniform mat3x2 uNormalUv;
uniform mat3x2 uOcclusionUv;
uniform mat3x2 uEmissionUv;
uniform sampler2D uMainTexture;
uniform sampler2D uMetallicRoughnessMap;
uniform sampler2D uNormalMap;
uniform sampler2D uOcclusionMap;
uniform sampler2D uEmissionMap;
uniform samplerCube uEnvironment;
uniform float uEnvironmentLevels;
uniform vec3 uSunDirection;
uniform vec3 uSunRadiance;
uniform vec3 uSkyIrradiance;
uniform vec3 uGroundIrradiance;
uniform float uExposure;
uniform vec3 uCameraPosition;
uniform int uAlphaMode;
uniform bool uAlphaTest;
#ifdef SHADOWS
in vec3 vShadowPosition;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 fragColor;
const float PI = 3.14159265;

vec2 Placed(mat3x2 transform) { return transform * vec3(vUv, 1.0); }

)";

// The rest of the lit fragment program, after SUN_VISIBILITY where shadows are on.
constexpr const char* FRAGMENT_SHADING = R"(
// The split-sum environment response, fitted analytically (no look-up table).
vec2 EnvironmentResponse(float roughness, float nDotV) {
    const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
    const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
    vec4 r = roughness * c0 + c1;
    float a004 = min(r.x * r.x, exp2(-9.28 * nDotV)) * r.x + r.y;
    return vec2(-1.04, 1.04) * a004 + r.zw;
}

void main() {
    vec4 base = uColor;
#ifdef BASE_MAP
    base *= texture(uMainTexture, Placed(uMainUv));
#endif
    if (uAlphaTest && base.a < 0.5) discard;
    float metallic = uMetallic;
    float roughness = uRoughness;
#ifdef METALLIC_ROUGHNESS_MAP
    vec4 surface = texture(uMetallicRoughnessMap, Placed(uMetallicRoughnessUv));
    metallic *= surface.b;
    roughness *= surface.g;
#endif
    metallic = clamp(metallic, 0.0, 1.0);
    roughness = clamp(roughness, 0.045, 1.0);

    float normalLength = length(vNormal);
    vec3 geometric = normalLength > 0.0 ? vNormal / normalLength : vec3(0.0, 1.0, 0.0);
    vec3 n = gl_FrontFacing ? geometric : -geometric;
#ifdef NORMAL_MAP
    vec3 t = vTangent.xyz - geometric * dot(geometric, vTangent.xyz);
    float tangentLength = length(t);
    if (tangentLength > 0.0) {
        t /= tangentLength;
        vec3 b = cross(geometric, t) * (vTangent.w < 0.0 ? -1.0 : 1.0);
        vec3 m = texture(uNormalMap, Placed(uNormalUv)).xyz * 2.0 - 1.0;
        m.xy *= uNormalScale;
        vec3 mapped = normalize(t * m.x + b * m.y + n * m.z);
        n = mapped;
    }
#endif
    vec3 v = normalize(uCameraPosition - vWorldPosition);
    float nDotV = max(dot(n, v), 1e-4);
    vec3 diffuseColor = base.rgb * (1.0 - metallic);
    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);

    vec3 l = -uSunDirection;
    float nDotL = clamp(dot(n, l), 0.0, 1.0);
    vec3 h = normalize(l + v);
    float nDotH = clamp(dot(n, h), 0.0, 1.0);
    float lDotH = clamp(dot(l, h), 0.0, 1.0);
    float a = roughness * roughness;
    float a2 = a * a;
    float d = nDotH * nDotH * (a2 - 1.0) + 1.0;
    float distribution = a2 / (PI * d * d);
    float visibility = 0.5 / max(nDotL * sqrt(nDotV * nDotV * (1.0 - a2) + a2) +
                                 nDotV * sqrt(nDotL * nDotL * (1.0 - a2) + a2), 1e-5);
    float grazing = 1.0 - lDotH;
    float grazing2 = grazing * grazing;
    vec3 fresnel = f0 + (1.0 - f0) * (grazing2 * grazing2 * grazing);
    float sunShare = nDotL;
#ifdef SHADOWS
    sunShare *= SunVisibility();
#endif
    vec3 sun = uSunRadiance * sunShare;

    float occlusion = 1.0;
#ifdef OCCLUSION_MAP
    occlusion = 1.0 + uOcclusionStrength * (texture(uOcclusionMap, Placed(uOcclusionUv)).r - 1.0);
#endif
    vec3 hemisphere = mix(uGroundIrradiance, uSkyIrradiance, n.y * 0.5 + 0.5);
    vec3 reflected = textureLod(uEnvironment, reflect(-v, n), roughness * (uEnvironmentLevels - 1.0)).rgb;
    vec2 response = EnvironmentResponse(roughness, nDotV);

    vec3 diffuse = diffuseColor * (sun + hemisphere * occlusion);
    vec3 specular = fresnel * (distribution * visibility * PI) * sun +
                    reflected * (f0 * response.x + response.y) * occlusion;
    vec3 emission = uEmission;
#ifdef EMISSION_MAP
    emission *= texture(uEmissionMap, Placed(uEmissionUv)).rgb;
#endif
    float alpha = uAlphaMode == 0 ? 1.0 : base.a;
    if (uAlphaMode == 2) diffuse *= base.a;
    fragColor = vec4(EncodeSrgb(ToneMap((diffuse + specular + emission) * uExposure)), alpha);
}
)";

// The shadow laid over an unlit surface: the textured program's position
// (the same expression, so the same depth) and its alpha, darkened where the
// sun is blocked. Planes do not cast, so no normal offset is needed.
constexpr const char* SHADOW_OVER_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3x2 uMainUv;
uniform mat4 uShadowMatrix;
out vec2 vUv;
out float vAlpha;
out vec3 vShadowPosition;
void main() {
    vUv = uMainUv * vec3(aUv, 1.0);
    vAlpha = aColor.a;
    vec4 world = uModel * vec4(aPosition, 1.0);
    vShadowPosition = (uShadowMatrix * world).xyz;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Everything SunVisibility reads is declared here, since SUN_VISIBILITY is appended straight after
// and GLSL needs a name declared before its use. The raw string opens directly with #version
// because GLSL ES 3.00 accepts that directive only on the first line; a line break after the
// opening parenthesis would stop the program compiling. The two precision lines are required as
// well: a fragment shader has no default precision for float or for sampler2DShadow. The three
// inputs must keep the names and types of SHADOW_OVER_VERTEX's outputs, or the link fails.
constexpr const char* SHADOW_OVER_FRAGMENT_HEAD = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec2 vUv;
in float vAlpha;
in vec3 vShadowPosition;
uniform sampler2D uMainTexture;
uniform sampler2DShadow uShadowMap;
uniform vec4 uColor;
uniform float uShadowStrength;
out vec4 fragColor;
)";

// The output is black with a varying alpha, so blending over the surface can only darken it. With
// uShadowStrength 0.4, a fully blocked point on a surface of alpha 0.5 gets 0.4 * 1 * 0.5 = 0.2.
// Where the sun is unblocked, or the point lies outside the map, SunVisibility is 1 and alpha
// falls to 0, leaving the pixel as it was under alpha blending. Colour zero is also the same value
// whether alpha is read as straight or premultiplied.
constexpr const char* SHADOW_OVER_FRAGMENT_MAIN = R"(
void main() {
    float alpha = texture(uMainTexture, vUv).a * vAlpha * uColor.a;
    fragColor = vec4(0.0, 0.0, 0.0, uShadowStrength * (1.0 - SunVisibility()) * alpha);
}
)";

// Turns feature bits into the opening lines of a shader, one macro per set bit. Both stages must
// be given the same bits, because vTangent and vShadowPosition exist as vertex outputs and
// fragment inputs only under their macros. For example, 33 is PBR_BASE_MAP (1) plus PBR_SHADOWS
// (32), and gives the version line, BASE_MAP and SHADOWS. Bits without a test here add nothing.
std::string Defines(uint32_t features) {
    std::string defines = "#version 300 es\n";
    if (features & PBR_BASE_MAP) defines += "#define BASE_MAP\n";
    if (features & PBR_METALLIC_ROUGHNESS_MAP) defines += "#define METALLIC_ROUGHNESS_MAP\n";
    // This macro makes the vertex stage read aTangent, so the bit belongs only on draws whose mesh
    // supplies a tangent for each vertex; FeaturesOf checks that.
    if (features & PBR_NORMAL_MAP) defines += "#define NORMAL_MAP\n";
    if (features & PBR_OCCLUSION_MAP) defines += "#define OCCLUSION_MAP\n";
    if (features & PBR_EMISSION_MAP) defines += "#define EMISSION_MAP\n";
    // The macro alone is not enough for the fragment stage: it switches on the call to
    // SunVisibility, whose body PbrFragmentSource adds by testing the same bit.
    if (features & PBR_SHADOWS) defines += "#define SHADOWS\n";
    return defines;
}

}  // namespace

// Only the normal map and shadow macros change the vertex text; the others are defined but not
// tested there, so passing the full set of bits is harmless and keeps the stages in step.
std::string PbrVertexSource(uint32_t features) { return Defines(features) + VERTEX_BODY; }
// The order of the pieces matters, as GLSL has no forward lookup: the declarations come first,
// then the functions that use them, and main last, which calls EncodeSrgb, ToneMap and, with
// shadows, SunVisibility.
std::string PbrFragmentSource(uint32_t features) {
    // SUN_VISIBILITY is left out without PBR_SHADOWS because it names uShadowMap and
    // vShadowPosition, which are then undeclared, and the text would not compile even though
    // nothing calls the function.
    return Defines(features) + FRAGMENT_DECLARATIONS + DISPLAY_ENCODING_GLSL +
           ((features & PBR_SHADOWS) ? SUN_VISIBILITY : "") + FRAGMENT_SHADING;
}

std::string ShadowOverVertexSource() { return SHADOW_OVER_VERTEX; }
// SunVisibility is the same text that the lit program uses, so both kinds of surface get the same
// shadow edge and the same treatment outside the map. The head carries its own version line, so
// Defines plays no part.
std::string ShadowOverFragmentSource() {
    return std::string(SHADOW_OVER_FRAGMENT_HEAD) + SUN_VISIBILITY + SHADOW_OVER_FRAGMENT_MAIN;
}

}  // namespace siteview
