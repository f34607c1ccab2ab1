// Base64: the decoder behind data URIs, one table lookup per character and
// three bytes written per four characters, straight into the caller's buffer.
//
// It reads the standard alphabet and the URL-safe one ('-' and '_'), and a
// space as '+', the form some writers leave after form-encoding a URI.
// Padding is optional, but where there is any it is one or two '=' that make
// the length a multiple of four; any other character, or a lone character
// left at the end (six bits, no byte), makes the text invalid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace siteview {

// The number of bytes text decodes to, or none when its length or padding is
// wrong. Says nothing about its characters.
std::optional<size_t> Base64DecodedSize(std::string_view text);

// Decodes text into out, which holds Base64DecodedSize(text) bytes; false
// when the size is wrong or a character is outside the alphabet (out is then
// partly written).
bool DecodeBase64(std::string_view text, uint8_t* out);

}  // namespace siteview
