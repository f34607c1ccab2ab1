// Tests of the engine's text forms of vectors and colours: fixed decimals,
// rounding half away from zero on the exact binary value, no negative zero.
#include "engine/math/TextForm.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>
#include <vector>

namespace {

using siteview::Color;
using siteview::ToText;
using siteview::Vec3;

constexpr float FLOAT_INFINITY = std::numeric_limits<float>::infinity();

TEST(TextForm, WritesAVectorWithOneDecimal) {
    const std::vector<std::pair<Vec3, std::string>> cases = {
        {{2, 2, -0.5f}, "(2.0, 2.0, -0.5)"},
        // 0.25 is an exact tie; 0.95f is slightly below 0.95.
        {{0.25f, -0.25f, 0.95f}, "(0.3, -0.3, 0.9)"},
        {{-0.0f, -0.04f, -0.05f}, "(0.0, 0.0, -0.1)"},
        {{9.96f, -99.96f, 123456.7f}, "(10.0, -100.0, 123456.7)"},
        {{1e20f, std::numeric_limits<float>::denorm_min(), -1e-30f}, "(100000002004087734272.0, 0.0, 0.0)"},
        {{std::numeric_limits<float>::quiet_NaN(), FLOAT_INFINITY, -FLOAT_INFINITY}, "(NaN, Infinity, -Infinity)"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(ToText(v), text);
    EXPECT_EQ(ToText(Vec3(std::numeric_limits<float>::max(), 0, 0)),
              "(340282346638528859811704183484516925440.0, 0.0, 0.0)");
}

TEST(TextForm, WritesAColourWithThreeDecimals) {
    const std::vector<std::pair<Color, std::string>> cases = {
        {{1, 0.5f, 0, 1}, "RGBA(1.000, 0.500, 0.000, 1.000)"},
        // 0.0625 and 0.1875 are exact ties; 0.1235f is slightly below 0.1235.
        {{0.0625f, -0.0625f, 0.1875f, 0.1235f}, "RGBA(0.063, -0.063, 0.188, 0.123)"},
        {{-0.0004f, 0.9995f, 0.0005f, 255}, "RGBA(0.000, 0.999, 0.001, 255.000)"},
    };
    for (const auto& [c, text] : cases) EXPECT_EQ(ToText(c), text);
}

TEST(TextForm, WritesTheSameUnderAGermanLocale) {
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const std::string written = ToText(Vec3(1.25f, -2, 1000));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(written, "(1.3, -2.0, 1000.0)");
}

}  // namespace
