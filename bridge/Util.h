// Help::Util: the stateless operations of the payload codec that every command
// facade and outbound callback uses: splitting payloads, reading number lists,
// vectors, colours and booleans from a field, range tests, and writing a
// vector for the host.
//
// Two kinds of bad input are told apart. A wrong component count, or a
// boolean that is neither word, is a refusal: the caller's message and the
// refused text are logged and no value is returned. A component that is not a
// number of the required form, or does not fit the type, is a hard failure:
// siteview::PayloadError is thrown and ends the running command. The number
// grammar itself is in siteview::NumberText.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Help {

class Util {
public:
    Util() = delete;

    // Cuts text at every separator; empty fields are kept and nothing is
    // trimmed, so "a^^b" has three fields and "" has one empty field.
    static std::vector<std::string> Split(std::string_view text, char separator);

    // The "#"-separated components of org as `size` numbers. A count other
    // than `size` is refused: StringToInt logs errorMsg and then org at
    // information level; StringToFloat and StringToDouble log errorMsg at
    // error level and then org at information level. Components are read
    // first to last; the first bad one throws siteview::PayloadError.
    static std::optional<std::vector<int32_t>> StringToInt(const std::string& org, int size,
                                                           const std::string& errorMsg);
    static std::optional<std::vector<float>> StringToFloat(const std::string& org, int size,
                                                           const std::string& errorMsg);
    static std::optional<std::vector<double>> StringToDouble(const std::string& org, int size,
                                                             const std::string& errorMsg);

    // x#y#z and r#g#b#a, read and refused as StringToFloat with a count of 3
    // or 4. Colour components are taken as they are, neither scaled nor clamped.
    static std::optional<siteview::Vec3> StringToVector3(const std::string& org, const std::string& errorMsg);
    static std::optional<siteview::Color> StringToColor(const std::string& org, const std::string& errorMsg);

    // Exactly "false" or "true"; any other text logs errorMsg and then org at
    // information level and gives no value.
    static std::optional<bool> StringToBool(const std::string& org, const std::string& errorMsg);

    // A plain numeric field read with the integer or real grammar; throws
    // siteview::PayloadError when it is not a number or does not fit.
    static int32_t ParseInt(std::string_view text);
    static int64_t ParseInt64(std::string_view text);
    static float ParseFloat(std::string_view text);

    // min <= v <= max, both ends included.
    static bool In(float v, float min, float max);
    static bool In(int32_t v, int32_t min, int32_t max);

    // x#y#z, each in the host's default text of a float (see
    // siteview::NumberText::WriteFloat): (1.5, 0, -2) is "1.5#0#-2".
    static std::string ToJavaString(const siteview::Vec3& v);
};

}  // namespace Help
