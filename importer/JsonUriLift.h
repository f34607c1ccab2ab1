// JsonUriLift: the long uri strings of a JSON text (base64 data URIs, in
// practice) lifted out before it is parsed, so that the parser neither
// scans nor copies them; their bytes are then read where they lie.
//
// A string is lifted when it is the value of a "uri" key, at least
// minimumBytes long, and plain printable ASCII without escapes, so that its
// bytes are its value. In the text left, each lifted string holds a
// placeholder, a NUL character and its number, which no string of the
// original can hold (the text must not otherwise spell a NUL escape, or
// nothing is lifted). Lifting changes no string's boundaries and so no
// verdict: the text left parses exactly when the original does, to the same
// values but for the placeholders.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace siteview {

struct LiftedUris {
    std::string text;                       // the JSON left, placeholders in the lifted strings
    std::vector<std::string_view> strings;  // the lifted strings' bytes, in the original text, by number

    // The lifted string a parsed string stands for, or none when it is no placeholder.
    std::optional<std::string_view> Lifted(std::string_view parsed) const;
};

// None when no string is lifted.
std::optional<LiftedUris> LiftLongUris(std::string_view json, size_t minimumBytes);

}  // namespace siteview
