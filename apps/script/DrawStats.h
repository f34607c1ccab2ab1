// DrawStats: what the main camera drew in the last frame, counted for the
// script runner's `stats` line.
//
// meshes: drawn (renderer, material) pairs; lines: line segments; gui: GUI
// texture draws; overlay: overlay elements with a graphic that are active in
// the hierarchy (the overlay root has none). The counts come from the main
// camera's FrameDrawList alone, so a graphic that had nothing to draw (an
// empty text) is not counted. All are 0 before the first frame, and when no
// main camera rendered. This is the one place that decides the counts.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace siteview {

class Scene;

struct DrawStats {
    size_t meshes = 0;
    size_t lines = 0;
    size_t gui = 0;
    size_t overlay = 0;

    static DrawStats OfLastFrame(const Scene& scene);

    // The fields of the stats line: "stats", "meshes=N", "lines=N", "gui=N",
    // "overlay=N".
    std::vector<std::string> Fields() const;

    bool operator==(const DrawStats&) const = default;
};

}  // namespace siteview
