// Uri: a URI reference split into its five parts, reference resolution and
// percent-encoding, as the web loader needs them to turn a model's base
// address and the references inside the model into request URLs.
//
// Parsing follows the generic syntax: scheme, authority, path, query and
// fragment, with the characters each part may hold; percent signs must start
// a two-digit escape. It is not a URL normaliser: hosts and escapes are kept
// as written (the scheme is lower-cased).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace siteview {

struct Uri {
    std::string scheme;     // lower case, empty for a relative reference
    std::string authority;  // host and port (and user information), without "//"
    std::string path;
    std::string query;     // without "?"
    std::string fragment;  // without "#"
    bool hasAuthority = false;
    bool hasQuery = false;
    bool hasFragment = false;

    // A URI reference (absolute or relative), or none when text breaks the
    // syntax (a space, a control character, a stray '%', a bad scheme...).
    static std::optional<Uri> Parse(std::string_view text);
    // Parse, and only a URI with a scheme.
    static std::optional<Uri> ParseAbsolute(std::string_view text);

    bool IsAbsolute() const { return !scheme.empty(); }
    // An http or https URI with a host.
    bool IsWebAddress() const;
    // The last segment of the path: what follows its last '/' (the whole
    // path when it has none).
    std::string LastSegment() const;

    // The target of reference resolved against this (absolute) base URI,
    // with "." and ".." segments removed.
    Uri Resolve(const Uri& reference) const;

    std::string ToString() const;
};

// text with every byte that may not appear in a URI percent-encoded
// (controls, space, non-ASCII, '"', '%', '<', '>', '\', '^', '`', '{', '|',
// '}'); the delimiters '/', '?', '#' and the rest stay as they are. It turns
// a decoded reference back into one that parses.
std::string PercentEncodeUnsafe(std::string_view text);

// text with each well-formed percent escape replaced by its byte; a '%' not
// followed by two hex digits, and '+', stay as they are.
std::string PercentDecode(std::string_view text);

}  // namespace siteview
