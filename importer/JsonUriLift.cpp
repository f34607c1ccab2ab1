// JsonUriLift: one pass from quote to quote, the only characters that open
// and close JSON strings, jumping over everything between them.
#include "importer/JsonUriLift.h"

#include <cstdint>

namespace siteview {
namespace {

constexpr std::string_view NUL_ESCAPE = "\\u0000";

// Printable ASCII only, and no backslash: bytes that are their own value
// inside a JSON string.
// Written as one reduction without branches, which the compiler vectorises.
bool IsPlainAscii(std::string_view text) {
    uint8_t outside = 0;
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        outside |= static_cast<uint8_t>(static_cast<uint8_t>(byte - 0x20) > 0x5E) | static_cast<uint8_t>(byte == '\\');
    }
    return outside == 0;
}

// Whether text is one colon with only JSON whitespace around it.
bool IsColon(std::string_view text) {
    bool colon = false;
    for (const char c : text) {
        if (c == ':' && !colon) {
            colon = true;
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return false;
        }
    }
    return colon;
}

// The closing quote of the string opened at open, or npos.
size_t StringEnd(std::string_view json, size_t open) {
    for (size_t from = open + 1;;) {
        const size_t quote = json.find('"', from);
        if (quote == std::string_view::npos) return quote;
        size_t backslashes = 0;
        while (quote - backslashes > open + 1 && json[quote - backslashes - 1] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return quote;
        from = quote + 1;
    }
}

}  // namespace

std::optional<std::string_view> LiftedUris::Lifted(std::string_view parsed) const {
    if (parsed.size() < 2 || parsed.front() != '\0') return std::nullopt;
    size_t number = 0;
    for (const char digit : parsed.substr(1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + static_cast<size_t>(digit - '0');
        if (number >= strings.size()) return std::nullopt;
    }
    return strings[number];
}

std::optional<LiftedUris> LiftLongUris(std::string_view json, size_t minimumBytes) {
    LiftedUris lifted;
    size_t keptUpTo = 0;  // json before this is in lifted.text
    // Text kept as it is may not spell a NUL itself.
    auto keep = [&](size_t end) {
        const std::string_view kept = json.substr(keptUpTo, end - keptUpTo);
        if (kept.find(NUL_ESCAPE) != std::string_view::npos) return false;
        lifted.text.append(kept);
        return true;
    };
    std::string_view previous;  // the string before, which may be a key
    size_t previousClose = std::string_view::npos;
    for (size_t open = json.find('"'); open != std::string_view::npos;) {
        const size_t close = StringEnd(json, open);
        if (close == std::string_view::npos) break;  // unterminated: the parse says so
        const std::string_view content = json.substr(open + 1, close - open - 1);
        if (content.size() >= minimumBytes && previous == "uri" && previousClose != std::string_view::npos &&
            IsColon(json.substr(previousClose + 1, open - previousClose - 1)) && IsPlainAscii(content)) {
            if (!keep(open + 1)) return std::nullopt;
            lifted.text.append(NUL_ESCAPE).append(std::to_string(lifted.strings.size()));
            lifted.strings.push_back(content);
            keptUpTo = close;
        }
        previous = content;
        previousClose = close;
        open = json.find('"', close + 1);
    }
    if (lifted.strings.empty() || !keep(json.size())) return std::nullopt;
    return lifted;
}

}  // namespace siteview
