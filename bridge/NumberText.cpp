// NumberText: the component grammar, its conversion to binary values, and the
// seven-digit float writer. The digits are handled here and the conversions
// use std::from_chars / std::to_chars, which never consult the locale.
#include "bridge/NumberText.h"

#include "bridge/PayloadError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace siteview::NumberText {
namespace {

constexpr bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimWhiteSpace(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsWhiteSpace(text[begin])) ++begin;
    size_t end = text.size();
    while (end > begin && IsWhiteSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// Digit counts and exponents are held within this bound, so adding two of
// them never overflows; a number this far from 1 is far outside every
// floating type anyway.
constexpr int64_t COUNT_LIMIT = 1'000'000'000'000'000;

int64_t ClampCount(int64_t count) { return std::clamp(count, -COUNT_LIMIT, COUNT_LIMIT); }

// Beyond this decimal position (in either direction) every nonzero value
// overflows or underflows a double, so such values are settled here and never
// handed to from_chars.
constexpr int64_t DECIMAL_POSITION_LIMIT = 400;

// A real component in decimal: its magnitude is digits × 10^exponent. digits
// has no leading zeros; when it is empty the value is zero.
struct DecimalReal {
    bool negative = false;
    std::string digits;
    int64_t exponent = 0;
};

// Reads a real component with its white space already trimmed; no value when
// the text does not match the grammar.
std::optional<DecimalReal> ScanReal(std::string_view text) {
    DecimalReal real;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        real.negative = text[i] == '-';
        ++i;
    }
    bool anyDigit = false;
    const auto takeDigit = [&](char digit) {
        anyDigit = true;
        if (digit != '0' || !real.digits.empty()) real.digits.push_back(digit);
    };

    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            takeDigit(text[i]);
        } else {
            const bool isGroupSeparator =
                text[i] == ',' && i > 0 && IsDigit(text[i - 1]) && i + 1 < text.size() && IsDigit(text[i + 1]);
            if (!isGroupSeparator) break;
        }
    }

    int64_t fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            takeDigit(text[i]);
            fractionDigits = ClampCount(fractionDigits + 1);
        }
    }
    if (!anyDigit) return std::nullopt;

    int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
        for (; i < text.size() && IsDigit(text[i]); ++i) exponent = ClampCount(exponent * 10 + (text[i] - '0'));
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    real.exponent = ClampCount(exponent - fractionDigits);
    return real;
}

template <typename Real>
Real ReadReal(std::string_view component) {
    const std::optional<DecimalReal> real = ScanReal(TrimWhiteSpace(component));
    if (!real) throw PayloadError::NotANumber(component);

    Real magnitude = 0;
    if (!real->digits.empty()) {
        // The magnitude is 0.digits × 10^position.
        const int64_t digitCount = static_cast<int64_t>(std::min<size_t>(real->digits.size(), COUNT_LIMIT));
        const int64_t position = digitCount + real->exponent;
        if (position > DECIMAL_POSITION_LIMIT) throw PayloadError::DoesNotFit(component);
        if (position >= -DECIMAL_POSITION_LIMIT) {
            const std::string decimal = real->digits + "e" + std::to_string(real->exponent);
            const auto result = std::from_chars(decimal.data(), decimal.data() + decimal.size(), magnitude);
            // from_chars reports both overflow and a result that rounds to zero as out of range.
            if (result.ec == std::errc::result_out_of_range) {
                if (position > 0) throw PayloadError::DoesNotFit(component);
                magnitude = 0;
            }
        }
    }
    return real->negative ? -magnitude : magnitude;
}

// Adds one unit in the last place to a string of decimal digits; true when
// the carry ran out of the front (all nines became zeros).
bool IncrementDigits(std::string& digits) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return false;
        }
        *digit = '0';
    }
    return true;
}

constexpr int SIGNIFICANT_DIGITS = 7;

// Every float has at most 112 significant decimal digits, so a double written
// with this many digits after the first is the float's exact value.
constexpr int EXACT_DIGITS = 120;

}  // namespace

namespace {

// The integer grammar for any signed type. The magnitude saturates just past
// the type's range, so long digit strings cannot overflow it.
template <class Int>
Int ReadInteger(std::string_view component) {
    const std::string_view text = TrimWhiteSpace(component);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) throw PayloadError::NotANumber(component);

    constexpr uint64_t MAX = static_cast<uint64_t>(std::numeric_limits<Int>::max());
    constexpr uint64_t SATURATED = MAX + 2;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (!IsDigit(text[i])) throw PayloadError::NotANumber(component);
        const auto digit = static_cast<uint64_t>(text[i] - '0');
        magnitude = magnitude > (SATURATED - digit) / 10 ? SATURATED : magnitude * 10 + digit;
    }
    if (magnitude > (negative ? MAX + 1 : MAX)) throw PayloadError::DoesNotFit(component);
    if (!negative) return static_cast<Int>(magnitude);
    return magnitude == MAX + 1 ? std::numeric_limits<Int>::min() : -static_cast<Int>(magnitude);
}

}  // namespace

int32_t ReadInt32(std::string_view component) { return ReadInteger<int32_t>(component); }

int64_t ReadInt64(std::string_view component) { return ReadInteger<int64_t>(component); }

float ReadFloat(std::string_view component) { return ReadReal<float>(component); }

double ReadDouble(std::string_view component) { return ReadReal<double>(component); }

std::string WriteFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return "0";

    // "d.ddd…de±XX" with the exact digits of the value.
    char buffer[EXACT_DIGITS + 16];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                                       std::chars_format::scientific, EXACT_DIGITS);
    const std::string_view exact(buffer, static_cast<size_t>(written.ptr - buffer));
    const std::string_view exponentText = exact.substr(exact.find('e') + 1);

    int exponent = 0;
    std::from_chars(exponentText.data() + 1, exponentText.data() + exponentText.size(), exponent);
    if (exponentText[0] == '-') exponent = -exponent;

    std::string digits = std::string(1, exact[0]) + std::string(exact.substr(2, SIGNIFICANT_DIGITS - 1));
    const char firstDroppedDigit = exact[SIGNIFICANT_DIGITS + 1];
    if (firstDroppedDigit >= '5' && IncrementDigits(digits)) {
        digits = "1" + std::string(SIGNIFICANT_DIGITS - 1, '0');
        ++exponent;
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : "";
    if (exponent <= -5 || exponent >= 7) {
        text += digits[0];
        if (digits.size() > 1) text += "." + digits.substr(1);
        const int exponentMagnitude = std::abs(exponent);
        text += exponent < 0 ? "E-" : "E+";
        if (exponentMagnitude < 10) text += '0';
        text += std::to_string(exponentMagnitude);
    } else if (exponent < 0) {
        text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= integerDigits) {
            text += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
        }
    }
    return text;
}

}  // namespace siteview::NumberText
