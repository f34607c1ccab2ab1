// TextForm: fixed-notation writing of floats with a given number of decimals.
// std::to_chars supplies the exact digits (it never consults the locale); the
// rounding is done here because to_chars breaks ties to even.
#include "engine/math/TextForm.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace siteview {
namespace {

// The smallest float is 2^-149, so 149 digits after the point hold any
// float's exact value; one more leaves a digit to round on.
constexpr int EXACT_FRACTION_DIGITS = 150;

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

// value with `decimals` digits after the point (decimals >= 1).
std::string FixedText(float value, size_t decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";

    // Up to 39 integer digits, the point and the fraction.
    char buffer[EXACT_FRACTION_DIGITS + 48];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(static_cast<double>(value)),
                                       std::chars_format::fixed, EXACT_FRACTION_DIGITS);
    const std::string_view exact(buffer, static_cast<size_t>(written.ptr - buffer));
    const size_t point = exact.find('.');

    std::string digits = std::string(exact.substr(0, point)) + std::string(exact.substr(point + 1, decimals));
    if (exact[point + 1 + decimals] >= '5' && IncrementDigits(digits)) digits.insert(digits.begin(), '1');

    const bool roundsToZero = digits.find_first_not_of('0') == std::string::npos;
    std::string text = value < 0 && !roundsToZero ? "-" : "";
    text += digits.substr(0, digits.size() - decimals) + "." + digits.substr(digits.size() - decimals);
    return text;
}

constexpr size_t VECTOR_DECIMALS = 1;
constexpr size_t COLOR_DECIMALS = 3;

}  // namespace

std::string ToText(const Vec3& v) {
    return "(" + FixedText(v.x, VECTOR_DECIMALS) + ", " + FixedText(v.y, VECTOR_DECIMALS) + ", " +
           FixedText(v.z, VECTOR_DECIMALS) + ")";
}

std::string ToText(const Color& c) {
    return "RGBA(" + FixedText(c.r, COLOR_DECIMALS) + ", " + FixedText(c.g, COLOR_DECIMALS) + ", " +
           FixedText(c.b, COLOR_DECIMALS) + ", " + FixedText(c.a, COLOR_DECIMALS) + ")";
}

}  // namespace siteview
