// ShaderSources: GLSL ES 3.00 programs for lit, vertex-colour and textured draws.
#include "render/ShaderSources.h"

namespace siteview {
namespace {

constexpr const char* LIT_VERTEX = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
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
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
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

}  // namespace

ShaderSource LitShaderSource() { return {LIT_VERTEX, LIT_FRAGMENT}; }
ShaderSource VertexColorShaderSource() { return {VERTEX_COLOR_VERTEX, VERTEX_COLOR_FRAGMENT}; }
ShaderSource TexturedShaderSource() { return {TEXTURED_VERTEX, TEXTURED_FRAGMENT}; }

}  // namespace siteview
