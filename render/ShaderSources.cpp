// ShaderSources: GLSL ES 3.00 programs for lit, vertex-colour and textured draws.
#include "render/ShaderSources.h"

#include <string>

#include "render/DisplayEncodingGlsl.h"

namespace siteview {
namespace {

constexpr const char* LIT_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform mat3x2 uMainUv;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = uMainUv * vec3(aUv, 1.0);
    gl_Position = uViewProjection * world;
}
)";

// uAlphaMode: 0 opaque (alpha 1), 1 straight alpha, 2 premultiplied. The
// highlight is added after premultiplying, so clear surfaces keep their shine.
constexpr const char* LIT_FRAGMENT = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uMainTexture;
uniform vec4 uColor;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform vec3 uCameraPosition;
uniform int uAlphaMode;
uniform bool uAlphaTest;
out vec4 fragColor;
const float SHININESS = 40.0;
const float HIGHLIGHT = 0.22;
void main() {
    vec4 albedo = texture(uMainTexture, vUv) * uColor;
    if (uAlphaTest && albedo.a < 0.5) discard;
    float normalLength = length(vNormal);
    vec3 normal = normalLength > 0.0 ? vNormal / normalLength : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) normal = -normal;
    vec3 toLight = -uLightDirection;
    float diffuse = max(dot(normal, toLight), 0.0);
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    vec3 halfway = normalize(toLight + toEye);
    float highlight = diffuse > 0.0 ? HIGHLIGHT * pow(max(dot(normal, halfway), 0.0), SHININESS) : 0.0;
    vec3 lit = albedo.rgb * (uAmbientColor + uLightColor * diffuse);
    vec3 shine = uLightColor * highlight;
    if (uAlphaMode == 0) {
        fragColor = vec4(lit + shine, 1.0);
    } else if (uAlphaMode == 1) {
        fragColor = vec4(lit + shine, albedo.a);
    } else {
        fragColor = vec4(lit * albedo.a + shine, albedo.a);
    }
}
)";

constexpr const char* VERTEX_COLOR_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* VERTEX_COLOR_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec4 vColor;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * uColor;
}
)";

constexpr const char* TEXTURED_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3x2 uMainUv;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uMainUv * vec3(aUv, 1.0);
    vColor = aColor;
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* TEXTURED_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTexture;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uMainTexture, vUv) * vColor * uColor;
}
)";

// The textured program's stages for instanced rings: the outline's unit
// directions (position) go to the radius its uv picks (x: 0 centre, 1 inner,
// 2 outer) and through the ring's plane map, the colour its uv picks (y: 0
// inner, 1 outer). The arithmetic follows the CPU's ExpandRing step for
// step, so that both give the same pixels.
constexpr const char* RING_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 5) in vec3 aMapX;
layout(location = 6) in vec3 aMapY;
layout(location = 7) in vec2 aRadii;
layout(location = 8) in vec4 aInnerColor;
layout(location = 9) in vec4 aOuterColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3x2 uMainUv;
out vec2 vUv;
out vec4 vColor;
void main() {
    float radius = aUv.x < 0.5 ? 0.0 : (aUv.x < 1.5 ? aRadii.x : aRadii.y);
    float x = aPosition.x * radius;
    float y = aPosition.y * radius;
    vec3 screen = vec3((aMapX.x * x + aMapX.y * y) + aMapX.z, (aMapY.x * x + aMapY.y * y) + aMapY.z, 0.0);
    vUv = uMainUv * vec3(0.0, 0.0, 1.0);
    vColor = aUv.y < 0.5 ? aInnerColor : aOuterColor;
    gl_Position = uViewProjection * (uModel * vec4(screen, 1.0));
}
)";

// A triangle over the whole view; each pixel looks along its ray through the
// inverse view-projection (near to far point, so orthographic views work),
// whose homogeneous ends vary linearly over the screen.
constexpr const char* SKY_VERTEX = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec4 vNear;
out vec4 vFar;
void main() {
    vec2 device = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNear = uInverseViewProjection * vec4(device, -1.0, 1.0);
    vFar = uInverseViewProjection * vec4(device, 1.0, 1.0);
    gl_Position = vec4(device, 1.0, 1.0);
}
)";

// The sky of SkyModel (same gradient, glow and ground), with the sun's disc,
// exposed, tone-mapped and sRGB-encoded like the lit surfaces.
constexpr const char* SKY_FRAGMENT_HEAD = R"(#version 300 es
precision highp float;
in vec4 vNear;
in vec4 vFar;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uGroundColor;
uniform float uSkyIntensity;
uniform float uExposure;
out vec4 fragColor;
const float GROUND_BLEND = 0.2;
const float SUN_GLOW = 0.35;
const float SUN_DISC_COSINE = 0.99965;
const float SUN_DISC_BRIGHTNESS = 12.0;
)";

constexpr const char* SKY_FRAGMENT_MAIN = R"(
void main() {
    vec3 view = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    float up = clamp(view.y, -1.0, 1.0);
    float belowZenith = 1.0 - max(up, 0.0);
    vec3 color = mix(uHorizonColor, uSkyColor, 1.0 - belowZenith * belowZenith * belowZenith);
    float sunward = max(dot(view, -uSunDirection), 0.0);
    // The glow falls off as sunward to the 12th power, multiplied out.
    float sunward4 = sunward * sunward;
    sunward4 *= sunward4;
    color += uSunColor * (SUN_GLOW * sunward4 * sunward4 * sunward4);
    color += uSunColor * (SUN_DISC_BRIGHTNESS * smoothstep(SUN_DISC_COSINE, 1.0, sunward));
    color = mix(color, uGroundColor, smoothstep(0.0, GROUND_BLEND, -up));
    fragColor = vec4(EncodeSrgb(ToneMap(color * uSkyIntensity * uExposure)), 1.0);
}
)";

// Depth from the sun; cut-out casters read their main texture's alpha.
constexpr const char* SHADOW_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3x2 uMainUv;
out vec2 vUv;
void main() {
    vUv = uMainUv * vec3(aUv, 1.0);
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Solid casters write depth only, which a rasterizer does fastest with a
// fragment stage that does nothing.
constexpr const char* SHADOW_SOLID_FRAGMENT = R"(#version 300 es
void main() {}
)";

constexpr const char* SHADOW_FRAGMENT = R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uMainTexture;
uniform vec4 uColor;
void main() {
    if (texture(uMainTexture, vUv).a * uColor.a < 0.5) discard;
}
)";

}  // namespace

ShaderSource SkyShaderSource() {
    static const std::string fragment = std::string(SKY_FRAGMENT_HEAD) + DISPLAY_ENCODING_GLSL + SKY_FRAGMENT_MAIN;
    return {SKY_VERTEX, fragment.c_str()};
}
ShaderSource SolidShadowShaderSource() { return {SHADOW_VERTEX, SHADOW_SOLID_FRAGMENT}; }
ShaderSource CutOutShadowShaderSource() { return {SHADOW_VERTEX, SHADOW_FRAGMENT}; }
ShaderSource LitShaderSource() { return {LIT_VERTEX, LIT_FRAGMENT}; }
ShaderSource VertexColorShaderSource() { return {VERTEX_COLOR_VERTEX, VERTEX_COLOR_FRAGMENT}; }
ShaderSource TexturedShaderSource() { return {TEXTURED_VERTEX, TEXTURED_FRAGMENT}; }

ShaderSource RingShaderSource() { return {RING_VERTEX, TEXTURED_FRAGMENT}; }

}  // namespace siteview
