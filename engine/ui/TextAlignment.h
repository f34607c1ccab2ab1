// TextAlignment: where a Text element's line sits inside its rectangle,
// vertically (upper, middle, lower) and horizontally (left, center, right).
#pragma once

namespace siteview {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace siteview
