// Uri: splitting, validation, resolution and serialisation of URI references.
#include "importer/Uri.h"

#include <cctype>
#include <vector>

namespace siteview {
namespace {

// Splits URI references into parts, checks their characters, resolves one against another and
// joins the parts again. Parse cuts the text from the outside in and runs the character predicates
// on the finished parts. Resolve works on already parsed values, using MergePaths and
// RemoveDotSegments for the path, and ToString writes the result back. The has flags travel with
// the parts through all of this, because an empty query, fragment or authority differs from an
// absent one. The two percent functions work on plain text, outside the Uri type.
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool IsUnreserved(char c) { return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool IsSubDelimiter(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Whether text holds only the characters `allowed` admits, besides
// unreserved ones, sub-delimiters and well-formed percent escapes.
template <typename Allowed>
bool OnlyValidCharacters(std::string_view text, Allowed allowed) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // An escape needs two more characters after the '%': in "a%4" the '%' is at 1 and 1 +
            // 2 reaches the size 3, so the text is refused before anything is read past its end.
            if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2])) return false;
            // Skips the two digits; the loop's own increment then passes the '%' position.
            i += 2;
        } else if (!IsUnreserved(c) && !IsSubDelimiter(c) && !allowed(c)) {
            return false;
        }
    }
    return true;
}

bool IsValidScheme(std::string_view scheme) {
    // The empty test comes first because scheme[0] needs a character. It also refuses text that
    // starts with ':'.
    if (scheme.empty() || !IsAlpha(scheme[0])) return false;
    for (const char c : scheme) {
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool IsValidAuthority(std::string_view authority) {
    // Only the characters are checked: '[' and ']' are admitted for IPv6 literals, but neither
    // their pairing nor the form of the port is.
    return OnlyValidCharacters(authority, [](char c) { return c == ':' || c == '@' || c == '[' || c == ']'; });
}

bool IsValidPath(std::string_view path) {
    return OnlyValidCharacters(path, [](char c) { return c == ':' || c == '@' || c == '/'; });
}

bool IsValidQueryOrFragment(std::string_view text) {
    return OnlyValidCharacters(text, [](char c) { return c == ':' || c == '@' || c == '/' || c == '?'; });
}

// The path with "." and ".." segments removed, as reference resolution does
// it: ".." above the top is dropped.
std::string RemoveDotSegments(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> segments;
    // Records that the path ended in "." or "..", which name a directory, so that the result keeps
    // a closing '/'.
    bool endsInDirectory = false;
    size_t start = absolute ? 1 : 0;
    // The bound includes path.size() so that a closing '/' yields one last empty segment. "/a/"
    // gives "a" and "", which join again to "/a/".
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(start, end - start);
        const bool last = slash == std::string_view::npos;
        if (segment == ".") {
            endsInDirectory = last;
        } else if (segment == "..") {
            // "/a/b/../c" collects a and b, drops b and adds c, giving "/a/c". With nothing left
            // to drop, "/../c" gives "/c".
            if (!segments.empty()) segments.pop_back();
            endsInDirectory = last;
        } else {
            segments.push_back(segment);
            endsInDirectory = false;
        }
        if (last) break;
        start = slash + 1;
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) result += '/';
        result += segments[i];
    }
    // "/a/b/.." leaves the segment a and becomes "/a/". When no segment is left nothing is added,
    // as an absolute result already is "/" and a relative one stays empty.
    if (endsInDirectory && !segments.empty()) result += '/';
    return result;
}

// Puts a relative path in place of the base's last segment: "/m/house.gltf" and "tex/a.png" give
// "/m/tex/a.png". A base with an authority but no path counts as "/", or the host and the first
// segment would run together. Dot segments are left in for the caller to remove.
std::string MergePaths(const Uri& base, std::string_view referencePath) {
    if (base.hasAuthority && base.path.empty()) return "/" + std::string(referencePath);
    const size_t slash = base.path.rfind('/');
    if (slash == std::string::npos) return std::string(referencePath);
    return base.path.substr(0, slash + 1) + std::string(referencePath);
}

}  // namespace

std::optional<Uri> Uri::Parse(std::string_view text) {
    Uri uri;
    std::string_view rest = text;

    // scheme: everything before the first ':' when no '/', '?' or '#' comes first.
    const size_t colon = rest.find(':');
    const size_t delimiter = rest.find_first_of("/?#");
    // A ':' after one of the delimiters belongs to a later part, so "a/b:c" is a relative path and
    // not a scheme.
    if (colon != std::string_view::npos && (delimiter == std::string_view::npos || colon < delimiter)) {
        const std::string_view scheme = rest.substr(0, colon);
        if (!IsValidScheme(scheme)) return std::nullopt;
        uri.scheme.reserve(scheme.size());
        // Lower case lets IsWebAddress compare the scheme exactly. The cast keeps the argument in
        // the range std::tolower accepts.
        for (const char c : scheme) uri.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        rest.remove_prefix(colon + 1);
    }

    // The fragment is cut off before the query is looked for, since a fragment may hold '?':
    // "a#b?c" has the fragment "b?c" and no query.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        uri.hasFragment = true;
        uri.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        uri.hasQuery = true;
        uri.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        uri.hasAuthority = true;
        uri.authority = std::string(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    uri.path = std::string(rest);

    // A relative path may not begin with a segment holding ':' (it would read as a scheme).
    if (!uri.IsAbsolute() && !uri.hasAuthority) {
        const std::string_view firstSegment = std::string_view(uri.path).substr(0, uri.path.find('/'));
        if (firstSegment.find(':') != std::string_view::npos) return std::nullopt;
    }
    if (!IsValidAuthority(uri.authority) || !IsValidPath(uri.path) || !IsValidQueryOrFragment(uri.query) ||
        !IsValidQueryOrFragment(uri.fragment)) {
        return std::nullopt;
    }
    return uri;
}

std::optional<Uri> Uri::ParseAbsolute(std::string_view text) {
    std::optional<Uri> uri = Parse(text);
    if (uri && !uri->IsAbsolute()) return std::nullopt;
    return uri;
}

bool Uri::IsWebAddress() const {
    if (scheme != "http" && scheme != "https") return false;
    if (!hasAuthority) return false;
    // The host is what remains without user information and port.
    std::string_view host = authority;
    // For "user@host:8080" this leaves "host:8080", and the port step below leaves "host". An
    // authority of ":80" ends up empty and is refused.
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
    // A bracketed IPv6 literal holds colons of its own, so cutting at the last one could split the
    // address. Being non-empty is enough here.
    if (!host.starts_with('[')) {
        if (const size_t portColon = host.rfind(':'); portColon != std::string_view::npos)
            host = host.substr(0, portColon);
    }
    return !host.empty();
}

std::string Uri::LastSegment() const {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The parts are taken over from the left: once the reference supplies one, the base's later parts
// no longer count. The fragment always comes from the reference, never from the base.
Uri Uri::Resolve(const Uri& reference) const {
    Uri target;
    if (reference.IsAbsolute()) {
        target = reference;
        target.path = RemoveDotSegments(reference.path);
        return target;
    }
    target.scheme = scheme;
    if (reference.hasAuthority) {
        target.hasAuthority = true;
        target.authority = reference.authority;
        target.path = RemoveDotSegments(reference.path);
        target.hasQuery = reference.hasQuery;
        target.query = reference.query;
    } else {
        target.hasAuthority = hasAuthority;
        target.authority = authority;
        if (reference.path.empty()) {
            target.path = path;
            // With no path of its own the reference means the base document. On "/m/a.gltf?v=1",
            // "?v=2" replaces the query, while "#x" keeps "v=1". The has flag decides, so a bare
            // "?" clears the query's text.
            target.hasQuery = reference.hasQuery || hasQuery;
            target.query = reference.hasQuery ? reference.query : query;
        } else {
            target.path =
                RemoveDotSegments(reference.path.front() == '/' ? reference.path : MergePaths(*this, reference.path));
            target.hasQuery = reference.hasQuery;
            target.query = reference.query;
        }
    }
    target.hasFragment = reference.hasFragment;
    target.fragment = reference.fragment;
    return target;
}

// Follows the has flags for the delimiters, so "a?" comes back as "a?". Code that removes a part
// must clear its flag as well as its text.
std::string Uri::ToString() const {
    std::string text;
    if (!scheme.empty()) text += scheme + ":";
    if (hasAuthority) text += "//" + authority;
    text += path;
    if (hasQuery) text += "?" + query;
    if (hasFragment) text += "#" + fragment;
    return text;
}

// Works byte by byte, so a UTF-8 character becomes several escapes: the bytes C3 A9 give "%C3%A9".
// A '%' is encoded too, so the text must not be escaped already: "%20" would become "%2520".
std::string PercentEncodeUnsafe(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool safe = byte > 0x20 && byte < 0x7F && c != '"' && c != '%' && c != '<' && c != '>' && c != '\\' &&
                          c != '^' && c != '`' && c != '{' && c != '|' && c != '}';
        if (safe) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += HEX[byte >> 4];
            encoded += HEX[byte & 0x0F];
        }
    }
    return encoded;
}


std::string PercentDecode(std::string_view text) {
    // Setting bit 0x20 lower-cases a letter, so 'F' and 'f' both give 15. The result holds only
    // for hex digits, which the loop checks before calling.
    auto hexValue = [](char c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Decodes in a single pass and does not look at its own output again: "%2541" becomes
        // "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            decoded += static_cast<char>(hexValue(text[i + 1]) << 4 | hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace siteview
