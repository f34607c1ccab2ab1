// Utf16: surrogate pairing and UTF-8 encoding.
#include "host/Utf16.h"

#include "engine/text/Utf8.h"

namespace siteview {
namespace {

// Turns UTF-16 into UTF-8 in one pass: surrogate pairs are joined into one character, lone
// surrogates replaced, and each result is appended as one to four bytes.
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Takes the shortest form that holds the character; the lead byte carries the top bits and each
// following byte six more. U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t character) {
    if (character < 0x80) {
        out.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (character >> 6)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (character >> 12)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (character >> 18)));
        out.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t index = 0; index < utf16.size(); ++index) {
        const char16_t unit = utf16[index];
        // The bounds test sends a high surrogate at the very end to the next branch.
        if (IsHighSurrogate(unit) && index + 1 < utf16.size() && IsLowSurrogate(utf16[index + 1])) {
            const char32_t high = unit - 0xD800u;
            const char32_t low = utf16[index + 1] - 0xDC00u;
            // Each half carries ten bits: D83D DE00 gives high 0x3D and low 0x200, so 0x10000 +
            // 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + (high << 10) + low);
            // Steps over the low half, which would otherwise be replaced as unpaired.
            ++index;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // Uses up one unit only, so in D83D 0041 the "A" is kept.
            AppendUtf8(out, REPLACEMENT_CHARACTER);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace siteview
