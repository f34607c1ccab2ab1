// Canvas: the component that makes its object a screen-overlay root.
//
// Everything under a Canvas object is laid out in screen pixels from the
// bottom-left corner of the view and drawn over the 3D scene, in hierarchy
// order, by the overlay layout step (OverlayLayout). The Canvas object itself
// stands for the screen: its own placement is ignored. A Canvas inside
// another Canvas's hierarchy starts a fresh screen frame but is drawn in the
// outer one's order.
//
// The Canvas also holds the font its Text elements use unless they carry one
// of their own: it is loaded from fontPath on first use (again after the path
// changes) and shared with the Canvas's clones. Keeping the font here rather
// than in the scene's Services means a font lives exactly as long as the
// overlay that draws with it, and tests need no service set-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Cloneable.h"
#include "engine/text/Font.h"

namespace siteview {

class SceneObject;

class Canvas : public Cloneable<Canvas> {
public:
    // The children of the Canvas's object that the overlay layout visits (the
    // others are inactive, destroyed or laid out by their owner), as of a
    // revision of the scene's make-up; kept by OverlayLayout. A copy starts
    // without one.
    class VisitedChildren {
    public:
        VisitedChildren() = default;
        VisitedChildren(const VisitedChildren&) {}
        VisitedChildren& operator=(const VisitedChildren&) = delete;

        bool valid = false;
        uint64_t revision = 0;
        std::vector<SceneObject*> children;
    };

    std::string fontPath = Font::DEFAULT_PATH;
    VisitedChildren visitedChildren;

    // Never null; a font whose file cannot be loaded measures 0 and draws
    // nothing (and logged its error once, when it was loaded).
    std::shared_ptr<const Font> GetFont() const;

private:
    mutable std::shared_ptr<const Font> font_;
};

}  // namespace siteview
