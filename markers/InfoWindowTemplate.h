// InfoWindowTemplate: builds the info-window template of a scene, the panel
// that markers and grid cells copy for their info windows.
//
// The template is scene content, kept outside the live scene: a panel whose
// pivot is its bottom centre (so the window stands above its anchor) with a
// semi-transparent dark background, the title line `codeDesc` at its top and
// the `content` line at its bottom, both centred and sized to read on a phone.
// Copies go under the overlay root "Canvas", whose font the texts use.
#pragma once

#include <string>

#include "engine/math/Color.h"

namespace siteview {

class CodeInfoWindow;
class Scene;

struct InfoWindowLook {
    static constexpr int CONTENT_FONT_SIZE = 24;
    static constexpr int TITLE_FONT_SIZE = 18;
    static constexpr float TITLE_HEIGHT = 26;
    // Gap between the panel's edge and the title above or the content below.
    static constexpr float TITLE_MARGIN = 5;
    static constexpr float CONTENT_MARGIN = 8;
    static constexpr Color BACKGROUND{0.07f, 0.09f, 0.13f, 0.78f};
    static constexpr Color CONTENT_COLOR{1, 1, 1, 1};
    static constexpr Color TITLE_COLOR{1, 0.82f, 0.38f, 1};
};

// A new template object named "InfoWindow" with its two text lines; title is
// the text of the title line.
CodeInfoWindow& MakeInfoWindowTemplate(Scene& scene, const std::string& title = "Code");

}  // namespace siteview
