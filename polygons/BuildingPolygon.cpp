// BuildingPolygon: making, showing, colouring and removing a building's floors.
#include "polygons/BuildingPolygon.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "polygons/Polygon.h"

namespace siteview {

// Stacks copies of a template polygon into one building and keeps a reference to each under its
// floor number. SetPolygonData checks the count, drops the old floors and makes the new ones from
// the bottom up through CreatePolygon; the show and colour calls then walk the map or look up one
// floor. Colours and visibility live in the floors, not here, so a rebuild starts again from the
// template's look. References are resolved at the moment of use and skipped when null.
bool BuildingPolygon::AcceptsFloorCount(int floor) {
    if (floor <= MAX_FLOORS) return true;
    Log::Info("too many floors,refused:" + std::to_string(floor));
    return false;
}

void BuildingPolygon::SetPolygonData(std::vector<Vec3>& groundPolygonPoints, float floorHeight, int floor) {
    // This test must stay ahead of RemoveAll, or a refused count would still cost the building its
    // present floors.
    if (!AcceptsFloorCount(floor)) return;
    RemoveAll();
    for (int f = 0; f < floor; ++f) {
        // A floor that could not be made gets no entry, so later calls treat it as one the
        // building does not have.
        if (Polygon* polygon = CreatePolygon(groundPolygonPoints, floorHeight, f)) polygonSet[f] = MakeRef(*polygon);
    }
}

Polygon* BuildingPolygon::CreatePolygon(std::vector<Vec3>& groundPolygonPoints, float floorHeight, int floor) {
    const Polygon* original = polygonTemplate.Get();
    if (!original) return nullptr;
    Polygon* polygon = GetScene().Instantiate(original->Object(), &Object()).GetComponent<Polygon>();
    if (!polygon) return nullptr;
    if (floor == 0) {
        polygon->SetPoints(groundPolygonPoints, floorHeight);
    } else {
        std::vector<Vec3> floorPoints = GenerateFloorPoints(groundPolygonPoints, floorHeight, floor);
        polygon->SetPoints(floorPoints, floorHeight);
    }
    return polygon;
}

std::vector<Vec3> BuildingPolygon::GenerateFloorPoints(const std::vector<Vec3>& groundPolygonPoints,
                                                       float floorHeight, int floor) {
    if (floor == 0) return groundPolygonPoints;
    // Floor 3 at a height of 2.5 gives y = 7.5, so the ground point (1, 0.2, 4) becomes (1, 7.5,
    // 4).
    const float y = static_cast<float>(floor) * floorHeight;
    std::vector<Vec3> floorPoints;
    floorPoints.reserve(groundPolygonPoints.size());
    for (const Vec3& ground : groundPolygonPoints) floorPoints.push_back({ground.x, y, ground.z});
    return floorPoints;
}

// Null has two causes: no entry under that number, or an entry whose reference no longer resolves.
Polygon* BuildingPolygon::Floor(int floor) const {
    const auto found = polygonSet.find(floor);
    return found == polygonSet.end() ? nullptr : found->second.Get();
}

void BuildingPolygon::ShowFloor(int floor, bool show) {
    if (Polygon* polygon = Floor(floor)) polygon->Object().SetActive(show);
}

void BuildingPolygon::Show(bool show) {
    for (const auto& [floor, polygon] : polygonSet) {
        if (Polygon* live = polygon.Get()) live->Object().SetActive(show);
    }
}

void BuildingPolygon::SetPolygonColor(const Color& color) {
    for (const auto& [floor, polygon] : polygonSet) {
        if (Polygon* live = polygon.Get()) live->SetPolygonColor(color);
    }
}

void BuildingPolygon::SetFrameColor(const Color& color) {
    for (const auto& [floor, polygon] : polygonSet) {
        if (Polygon* live = polygon.Get()) live->frameColor = color;
    }
}

void BuildingPolygon::SetFloorPolygonColor(const Color& color, int floor) {
    if (Polygon* polygon = Floor(floor)) polygon->SetPolygonColor(color);
}

void BuildingPolygon::SetFloorPolygonFrameColor(const Color& color, int floor) {
    if (Polygon* polygon = Floor(floor)) polygon->frameColor = color;
}

// The map is cleared after the loop, so no entry is left referring to a destroyed floor when
// SetPolygonData fills it again.
void BuildingPolygon::RemoveAll() {
    for (const auto& [floor, polygon] : polygonSet) {
        if (Polygon* live = polygon.Get()) GetScene().Destroy(live->Object());
    }
    polygonSet.clear();
}

void BuildingPolygon::RemapReferences(const CloneMap& map) {
    map.Remap(polygonTemplate);
    for (auto& [floor, polygon] : polygonSet) map.Remap(polygon);
}

}  // namespace siteview
