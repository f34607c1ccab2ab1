// DrawStats: counting the main camera's draw list.
#include "apps/script/DrawStats.h"

#include "engine/draw/FrameDrawList.h"
#include "engine/scene/Scene.h"

namespace siteview {

// Reduces a scene's recorded draw lists to four counts, read from the first list marked as the
// main camera's, and renders them as text fields.
DrawStats DrawStats::OfLastFrame(const Scene& scene) {
    for (const FrameDrawList& list : scene.LastFrame()) {
        if (!list.fromMainCamera) continue;
        // Filled by position, so this order must match the fields' declaration order.
        return {list.meshes.size(), list.LineSegmentCount(), list.gui.size(), list.overlay.size()};
    }
    return {};
}

std::vector<std::string> DrawStats::Fields() const {
    return {"stats", "meshes=" + std::to_string(meshes), "lines=" + std::to_string(lines),
            "gui=" + std::to_string(gui), "overlay=" + std::to_string(overlay)};
}

}  // namespace siteview
