// Utf8: conversions of the engine's UTF-8 strings into the code units that
// text measuring and rasterising work in. Malformed input never fails: each
// byte that does not start a well-formed sequence (overlong forms, surrogates
// and values above U+10FFFF included) becomes one U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace siteview {

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

// The code points of utf8, in order.
std::u32string DecodeUtf8(std::string_view utf8);
// The UTF-16 code units of utf8: characters outside the BMP as surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace siteview
