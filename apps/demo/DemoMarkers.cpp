// DemoMarkers: the pin picture and the marker commands.
#include "apps/demo/DemoMarkers.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "render/PngWriter.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

constexpr int PIN_SIZE = 64;

// A red map pin with a white dot on a transparent ground: a disc with a
// point below it, its tip at the bottom centre.
std::vector<uint8_t> PinPicture() {
    constexpr float CENTRE_X = PIN_SIZE / 2.0f;
    constexpr float CENTRE_Y = PIN_SIZE * 0.64f;  // rows count from the bottom
    constexpr float RADIUS = PIN_SIZE * 0.3f;
    constexpr float TIP_Y = PIN_SIZE * 0.03f;
    std::vector<uint8_t> rgba;
    rgba.reserve(PIN_SIZE * PIN_SIZE * 4);
    for (int row = 0; row < PIN_SIZE; ++row) {
        for (int column = 0; column < PIN_SIZE; ++column) {
            const float x = static_cast<float>(column) + 0.5f;
            const float y = static_cast<float>(row) + 0.5f;
            const float distance = std::hypot(x - CENTRE_X, y - CENTRE_Y);
            bool inside = distance <= RADIUS;
            if (!inside && y < CENTRE_Y && y >= TIP_Y) {
                const float halfWidth = RADIUS * 0.8f * (y - TIP_Y) / (CENTRE_Y - TIP_Y);
                inside = std::fabs(x - CENTRE_X) <= halfWidth;
            }
            if (!inside) {
                rgba.insert(rgba.end(), {0, 0, 0, 0});
            } else if (distance <= RADIUS * 0.4f) {
                rgba.insert(rgba.end(), {255, 255, 255, 255});
            } else {
                rgba.insert(rgba.end(), {226, 48, 54, 255});
            }
        }
    }
    return rgba;
}

}  // namespace

void AddDemoMarkers(SiteView& view) {
    const std::string pin = (std::filesystem::temp_directory_path() / "siteview-demo-pin.png").string();
    if (!PngWriter::Write(pin, PIN_SIZE, PIN_SIZE, PinPicture())) return;

    // Pins above the first and third cubes, each with a titled info window.
    view.Send("MarkerManager", "AddMarkerAndroid", "pump^" + pin);
    view.Send("MarkerManager", "SetSizeAndroid", "pump^44#44");
    view.Send("MarkerManager", "SetPositionAndroid", "pump^-3.6#1.8#2.5");
    view.Send("MarkerManager", "ShowInfoWindowAndroid", "pump^Pump P-101^^true");
    view.Send("MarkerManager", "AddMarkerAndroid", "tank^" + pin);
    view.Send("MarkerManager", "SetSizeAndroid", "tank^44#44");
    view.Send("MarkerManager", "SetPositionAndroid", "tank^1.2#1.8#2.5");
    view.Send("MarkerManager", "ShowInfoWindowAndroid", "tank^Tank T-3^^true");

    // Rings on the ground: white in blue, yellow in orange, and a green one
    // whose info window shows its sub-content alone.
    view.Send("MarkerManager", "AddMarkerByColorAndroid", "gate^1#1#1#1^0.11#0.42#0.95#1^0.35");
    view.Send("MarkerManager", "SetSizeAndroid", "gate^18#18");
    view.Send("MarkerManager", "SetPositionAndroid", "gate^-2.4#0#0.9");
    view.Send("MarkerManager", "AddMarkerByColorAndroid", "hydrant^1#0.9#0.2#1^0.95#0.4#0.1#1^0.45");
    view.Send("MarkerManager", "SetSizeAndroid", "hydrant^14#14");
    view.Send("MarkerManager", "SetPositionAndroid", "hydrant^2.4#0#1.1");
    view.Send("MarkerManager", "AddMarkerByColorAndroid", "valve^1#1#1#1^0.15#0.7#0.35#1^0.4");
    view.Send("MarkerManager", "SetSizeAndroid", "valve^16#16");
    view.Send("MarkerManager", "SetPositionAndroid", "valve^5.6#0#-0.6");
    view.Send("MarkerManager", "ShowInfoWindowAndroid", "valve^Valve^Valve V-7 open^true");
}

}  // namespace siteview
