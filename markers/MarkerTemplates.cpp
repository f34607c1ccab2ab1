// MarkerTemplates: the ring and marker templates.
#include "markers/MarkerTemplates.h"

#include "engine/scene/Scene.h"
#include "engine/ui/UiRect.h"
#include "markers/CircleMarker.h"
#include "markers/CodeInfoWindow.h"
#include "markers/InfoWindowTemplate.h"
#include "markers/Marker.h"

namespace siteview {

// Creates the ring and marker templates through the scene and wires them together, so that the
// marker holds references to a ring template and an info-window template of its own.
CircleMarker& MakeRingTemplate(Scene& scene) {
    SceneObject& ringObject = scene.CreateTemplate("CircleMarker");
    UiRect& rect = ringObject.AddComponent<UiRect>();
    // The side is the diameter, 2 * 16 = 32, because a ring takes half its smaller side as its
    // outer radius.
    rect.SetSize({2 * RingLook::RADIUS, 2 * RingLook::RADIUS});
    rect.SetPivot({0.5f, 0.5f});
    CircleMarker& ring = ringObject.AddComponent<CircleMarker>();
    ring.sliceCount = RingLook::SLICE_COUNT;
    ring.innerRatio = RingLook::INNER_RATIO;
    ring.outerColor = RingLook::OUTER_COLOR;
    ring.innerColor = RingLook::INNER_COLOR;
    return ring;
}

Marker& MakeMarkerTemplate(Scene& scene, bool useAssets) {
    Marker& marker = scene.CreateTemplate("Marker").AddComponent<Marker>();
    // Each call builds another ring and window, so two marker templates share neither.
    marker.ringTemplate = MakeRef(MakeRingTemplate(scene));
    marker.infoWindowTemplate = MakeRef(MakeInfoWindowTemplate(scene));
    marker.useAssets = useAssets;
    return marker;
}

}  // namespace siteview
