// A scene with the polygon registry wired as the site scene wires it: a floor
// template, a building template and the "PolygonManager" facade, plus a main
// camera, a dispatcher and a log capture.
#pragma once

#include <string>
#include <vector>

#include "bridge/MessageDispatcher.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "polygons/BuildingPolygon.h"
#include "polygons/Polygon.h"
#include "polygons/PolygonManagerAndroid.h"

namespace siteview::testing {

// Builds a scene whose polygon registry is driven by text commands and then inspected directly.
// Commands enter through Send, the manager fills its tables, the two lookups read those tables,
// and Frame runs one step so that drawing can be checked. Member order matters: the scene is built
// from the clock, the dispatcher from the scene, and the log scope from the capture, so each must
// be declared after what it refers to.
struct PolygonRegistryScene {
    VirtualClock clock;
    Scene scene{clock};
    MessageDispatcher dispatcher{scene};
    LogCapture log;
    LogSinkScope logScope{log};
    PolygonManagerAndroid* manager = nullptr;

    PolygonRegistryScene() {
        scene.CreateObject("camera").AddComponent<Camera>().isMain = true;
        Polygon& floorTemplate = scene.CreateTemplate("Polygon").AddComponent<Polygon>();
        BuildingPolygon& buildingTemplate = scene.CreateTemplate("BuildingPolygon").AddComponent<BuildingPolygon>();
        // The building template reaches the floor template through this reference, so the floor
        // template has to be created first.
        buildingTemplate.polygonTemplate = MakeRef(floorTemplate);
        manager = &scene.CreateObject("polygons").AddComponent<PolygonManagerAndroid>();
        manager->buildingTemplate = MakeRef(buildingTemplate);
    }

    void Send(const std::string& method, const std::string& payload) {
        dispatcher.Dispatch("PolygonManager", method, payload);
    }

    // Null means either that the id is absent from the table or that the stored reference yields
    // no object.
    BuildingPolygon* Building(const std::string& id) const {
        const auto found = manager->polygonTable.find(id);
        return found == manager->polygonTable.end() ? nullptr : found->second.Get();
    }

    Polygon* Floor(const std::string& id, int floor) const {
        const BuildingPolygon* building = Building(id);
        if (!building) return nullptr;
        const auto found = building->polygonSet.find(floor);
        return found == building->polygonSet.end() ? nullptr : found->second.Get();
    }

    // The clock and the frame move by the same sixtieth of a second. Entry 0 is read because the
    // constructor makes a single camera.
    const FrameDrawList& Frame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
        return scene.LastFrame().at(0);
    }

    // The log without the three lines every floor that triangulates writes.
    std::vector<std::string> RegistryLog() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Tagged()) {
            // The end line is compared by its beginning, since the index count after the comma
            // differs from floor to floor.
            if (line != "I:start analysis polygon triangulation" &&
                line.rfind("I:end analysis polygon triangulation,", 0) != 0 &&
                line != "I:prepare triangulation data success") {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

}  // namespace siteview::testing
