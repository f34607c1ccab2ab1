// Utf8: a strict decoder that replaces what it cannot read.
#include "engine/text/Utf8.h"

#include <cstdint>

namespace siteview {
namespace {

// The length of the sequence a lead byte starts, or 0 for a byte that
// cannot lead one.
int SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms, and F5 upwards only values above U+10FFFF; 80 to
    // BF are continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string decoded;
    // Each character uses at least one byte, so this is enough room.
    decoded.reserve(utf8.size());
    size_t index = 0;
    while (index < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[index]);
        const int length = SequenceLength(lead);
        if (length == 1) {
            decoded.push_back(lead);
            ++index;
            continue;
        }
        // The mask keeps the lead's payload bits, 0x0F for length 3. E2 82 AC starts with 2,
        // becomes 0x82, then 0x20AC.
        char32_t value = length == 0 ? 0 : static_cast<char32_t>(lead & (0x7F >> length));
        // Checked before the loop so that a sequence cut off at the end is never read past.
        bool wellFormed = length > 0 && index + static_cast<size_t>(length) <= utf8.size();
        for (int i = 1; wellFormed && i < length; ++i) {
            const auto next = static_cast<uint8_t>(utf8[index + static_cast<size_t>(i)]);
            if ((next & 0xC0) != 0x80) wellFormed = false;
            value = (value << 6) | (next & 0x3F);
        }
        // The smallest value that needs this length; E0 80 80 decodes to 0 and is rejected as
        // overlong.
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (wellFormed && (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))) {
            wellFormed = false;
        }
        if (wellFormed) {
            decoded.push_back(value);
            index += static_cast<size_t>(length);
        } else {
            decoded.push_back(REPLACEMENT_CHARACTER);
            // Skips one byte only, so a valid character after a broken sequence survives: E2 82 41
            // gives two replacements and 'A'.
            ++index;
        }
    }
    return decoded;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string units;
    for (const char32_t character : DecodeUtf8(utf8)) {
        if (character < 0x10000) {
            units.push_back(static_cast<char16_t>(character));
        } else {
            // U+1F600 has offset 0xF600, which splits into D83D and DE00.
            const char32_t offset = character - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return units;
}

}  // namespace siteview
