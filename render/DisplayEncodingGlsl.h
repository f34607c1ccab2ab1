// DisplayEncodingGlsl: the GLSL ES functions that turn linear light into the
// 8-bit picture, shared by the lit program and the sky so that both end the
// same way: ToneMap (a filmic curve) and EncodeSrgb. Internal to render/.
#pragma once

namespace siteview {

inline constexpr const char* DISPLAY_ENCODING_GLSL = R"(
// The sRGB curve with its power part fitted by square roots (within a
// quarter of an 8-bit step), which cost far less than pow.
vec3 EncodeSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;
    return mix(c * 12.92, curve, step(0.0031308, c));
}

// A filmic curve (fitted to the ACES reference): a soft toe and shoulder.
vec3 ToneMap(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
)";

}  // namespace siteview
