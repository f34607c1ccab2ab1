// Rect: an axis-aligned rectangle in pixels, given by its lower-left corner
// and its size. Plain data for layout; it does not normalise a negative size.
#pragma once

namespace siteview {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace siteview
