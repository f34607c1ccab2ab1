// DataUri: header split and a strict base64 decoder.
#include "importer/DataUri.h"

#include <cctype>

namespace siteview {
namespace {

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == ' ' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : text) {
        const int value = Base64Value(c);
        if (value < 0) return std::nullopt;
        bits = (bits << 6 | static_cast<uint32_t>(value)) & 0xFFFFFF;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<uint8_t>(bits >> bitCount));
        }
    }
    if (bitCount >= 6) return std::nullopt;  // a single character left over encodes no byte
    return bytes;
}

}  // namespace

bool IsDataUri(std::string_view text) {
    constexpr std::string_view PREFIX = "data:";
    if (text.size() < PREFIX.size()) return false;
    for (size_t i = 0; i < PREFIX.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != PREFIX[i]) return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> DecodeDataUri(std::string_view uri) {
    if (!IsDataUri(uri)) return std::nullopt;
    const size_t comma = uri.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view header = uri.substr(0, comma);
    const std::string_view payload = uri.substr(comma + 1);
    if (header.ends_with(";base64")) return DecodeBase64(payload);
    return std::vector<uint8_t>(payload.begin(), payload.end());
}

}  // namespace siteview
