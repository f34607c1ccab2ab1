// Base64: a 256-entry table whose invalid entries have the high bit set, so
// one OR per group of four tells whether any character was bad.
#include "importer/Base64.h"

#include <array>

namespace siteview {
namespace {

// Sizing and decoding both start by stripping and checking the padding in Unpadded, so they agree
// on the number of bytes. The decoder turns each character into six bits through TABLE, packs four
// of them into 24 bits and writes three bytes. Valid entries run from 0 to 63, which leaves bit 7
// free as the mark gathered in `bad` and tested once at the end.
constexpr uint8_t INVALID = 0x80;

constexpr std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> table{};
    for (uint8_t& entry : table) entry = INVALID;
    for (int i = 0; i < 26; ++i) {
        table[static_cast<size_t>('A' + i)] = static_cast<uint8_t>(i);
        table[static_cast<size_t>('a' + i)] = static_cast<uint8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i) table[static_cast<size_t>('0' + i)] = static_cast<uint8_t>(52 + i);
    table['+'] = table['-'] = table[' '] = 62;
    table['/'] = table['_'] = 63;
    return table;
}

constexpr std::array<uint8_t, 256> TABLE = MakeTable();

// Plain char may be signed; without the cast, bytes above 127 would become negative indexes.
uint32_t Value(char c) { return TABLE[static_cast<uint8_t>(c)]; }

// The text without its padding, or none when the padding is malformed.
std::optional<std::string_view> Unpadded(std::string_view text) {
    size_t padding = 0;
    while (padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    // "TQ==" loses both signs, "TQ=" is refused because its length is 3, and a bare "TQ" passes.
    if (padding > 2 || (padding > 0 && text.size() % 4 != 0)) return std::nullopt;
    text.remove_suffix(padding);
    if (text.size() % 4 == 1) return std::nullopt;
    return text;
}

}  // namespace

std::optional<size_t> Base64DecodedSize(std::string_view text) {
    const std::optional<std::string_view> body = Unpadded(text);
    if (!body) return std::nullopt;
    const size_t tail = body->size() % 4;
    // A tail of two characters adds one byte and a tail of three adds two: six characters give 3 +
    // 1 = 4.
    return body->size() / 4 * 3 + (tail == 0 ? 0 : tail - 1);
}

bool DecodeBase64(std::string_view text, uint8_t* out) {
    const std::optional<std::string_view> body = Unpadded(text);
    if (!body) return false;
    const char* in = body->data();
    const size_t groups = body->size() / 4;
    uint32_t bad = 0;
    for (size_t g = 0; g < groups; ++g, in += 4, out += 3) {
        const uint32_t a = Value(in[0]), b = Value(in[1]), c = Value(in[2]), d = Value(in[3]);
        bad |= a | b | c | d;
        // "TWFu" has the values 19, 22, 5 and 46, which pack to 0x4D616E, the bytes of "Man".
        const uint32_t bits = a << 18 | b << 12 | c << 6 | d;
        out[0] = static_cast<uint8_t>(bits >> 16);
        out[1] = static_cast<uint8_t>(bits >> 8);
        out[2] = static_cast<uint8_t>(bits);
    }
    const size_t tail = body->size() % 4;
    if (tail >= 2) {
        const uint32_t a = Value(in[0]), b = Value(in[1]), c = tail == 3 ? Value(in[2]) : 0;
        bad |= a | b | c;
        // Bits left over below the last whole byte are dropped unchecked, so "TQ" and "TR" both
        // give 0x4D.
        const uint32_t bits = a << 18 | b << 12 | c << 6;
        out[0] = static_cast<uint8_t>(bits >> 16);
        if (tail == 3) out[1] = static_cast<uint8_t>(bits >> 8);
    }
    return (bad & INVALID) == 0;
}

}  // namespace siteview
