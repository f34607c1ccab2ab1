// NumberText: the host's text form of numbers, in both directions. It reads
// one integer or real component of a payload and writes a 32-bit float the way
// the host writes one. The form is fixed and never follows the process locale:
// '.' is the decimal point and ',' the group separator.
//
// It handles a single component; splitting payloads, counting components and
// logging refusals belong to Help::Util.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace siteview::NumberText {

// An integer component: white space, an optional sign, one or more decimal
// digits, white space. White space is space, tab, line feed, vertical tab,
// form feed and carriage return. Throws PayloadError when the text does not
// match ("not a number:") or the value is outside int32 ("does not fit the
// type:").
int32_t ReadInt32(std::string_view component);
// The same grammar for a 64-bit integer (a host's time stamp).
int64_t ReadInt64(std::string_view component);

// A real component: white space, an optional sign, digits with an optional
// decimal point and fraction (at least one digit in all), an optional exponent
// (e or E, an optional sign, digits), white space. A ',' between two digits of
// the integer part is a group separator and is ignored. The value is rounded
// to the nearest float (or double); one too large for the type throws
// PayloadError ("does not fit the type:"), one too small becomes the nearest
// subnormal or a zero of the same sign. Text that does not match, including
// "Infinity", "NaN" and hexadecimal forms, throws PayloadError ("not a
// number:").
float ReadFloat(std::string_view component);
double ReadDouble(std::string_view component);

// The host's default text of a float: general notation with at most seven
// significant digits, rounded half away from zero on the exact binary value;
// no trailing zeros, no decimal point for whole values. Exponent notation
// ("1E+07", "1.5E-05") is used when the decimal exponent after rounding is -5
// or less or 7 or more. Negative zero is "0"; NaN, "NaN"; infinities,
// "Infinity" and "-Infinity".
std::string WriteFloat(float value);

}  // namespace siteview::NumberText
