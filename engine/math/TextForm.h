// TextForm: the engine's text of a vector and a colour, as log lines show
// them: "(2.0, 2.0, -0.5)" and "RGBA(1.000, 0.500, 0.000, 1.000)". Fixed
// notation with one decimal for a vector and three for a colour, rounded half
// away from zero on the exact value; a value that rounds to zero is written
// without a minus sign. NaN and infinities are "NaN", "Infinity" and
// "-Infinity".
//
// This is the engine's own form for diagnostics, not the host payload form
// (that one is written by the bridge).
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

#include <string>

namespace siteview {

std::string ToText(const Vec3& v);
std::string ToText(const Color& c);

}  // namespace siteview
