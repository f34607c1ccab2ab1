// PolygonManager: the building table and its logged operations.
#include "polygons/PolygonManager.h"

#include "engine/log/Log.h"
#include "engine/math/TextForm.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "polygons/BuildingPolygon.h"

namespace siteview {

// Keeps buildings in a table by id and turns requests by id into calls on the building found.
// AddPolygon copies the template, has the copy build its floors and then registers it; the change
// requests look it up through Find, log and forward. Removal destroys the floors, then the
// building's object, and then drops the table entry. Log lines are written after the lookup, so a
// change request for an unknown id leaves no trace.
void PolygonManager::OnCreated() { Object().SetName("PolygonManager"); }

BuildingPolygon* PolygonManager::Find(const std::string& id) const {
    const auto found = polygonTable.find(id);
    if (found == polygonTable.end()) return nullptr;
    BuildingPolygon* building = found->second.Get();
    // A destroyed building counts as absent even while its reference still resolves, so its id can
    // be added again.
    return building && !building->Object().IsDestroyed() ? building : nullptr;
}

// The floors go first, through the building's own map, while the object carrying that map has not
// yet been given up.
void PolygonManager::Destroy(BuildingPolygon& building) {
    building.RemoveAll();
    GetScene().Destroy(building.Object());
}

void PolygonManager::AddPolygon(const std::string& id, std::vector<Vec3>& points, float floorHeight, int floor) {
    if (Find(id)) return;
    // SetPolygonData makes the same check, but by then a copy would exist; refusing here keeps an
    // empty building out of the scene and the table.
    if (!BuildingPolygon::AcceptsFloorCount(floor)) return;
    const BuildingPolygon* original = buildingTemplate.Get();
    if (!original) return;
    Log::Info("AddPolygon:" + id);
    BuildingPolygon* building = GetScene().Instantiate(original->Object()).GetComponent<BuildingPolygon>();
    if (!building) return;
    building->SetPolygonData(points, floorHeight, floor);
    // Assignment through the index also overwrites an entry left under this id by a building that
    // Find no longer accepts.
    polygonTable[id] = MakeRef(*building);
}

void PolygonManager::ShowPolygon(const std::string& id, bool show) {
    BuildingPolygon* building = Find(id);
    if (!building) return;
    Log::Info("ShowPolygon:" + id + "," + (show ? "True" : "False"));
    building->Show(show);
}

// Writes no log line of its own, unlike ShowPolygon.
void PolygonManager::ShowFloorPolygon(const std::string& id, int floor, bool show) {
    if (BuildingPolygon* building = Find(id)) building->ShowFloor(floor, show);
}

void PolygonManager::SetPolygonTranslate(const std::string& id, const Vec3& vector) {
    BuildingPolygon* building = Find(id);
    if (!building) return;
    Log::Info("TranslatePolygon:" + id + "," + ToText(vector));
    // The floors follow as children: with no rotation or scaling, moving to y = 10 puts floor 2 of
    // height 3 at 10 + 2 * 3 = 16.
    building->GetTransform().SetPosition(vector);
}

void PolygonManager::RemovePolygon(const std::string& id) {
    BuildingPolygon* building = Find(id);
    if (!building) {
        Log::Info("Can't remove polygon,didn't find it,id:" + id);
        return;
    }
    Log::Info("RemovePolygon:" + id);
    Destroy(*building);
    polygonTable.erase(id);
}

// Entries are dropped together after the loop, since erasing them inside it would invalidate the
// iterator in use.
void PolygonManager::RemoveAll() {
    for (const auto& [id, entry] : polygonTable) {
        if (BuildingPolygon* building = entry.Get()) Destroy(*building);
    }
    polygonTable.clear();
}

void PolygonManager::SetPolygonColor(const std::string& id, const Color& color) {
    BuildingPolygon* building = Find(id);
    if (!building) return;
    Log::Info("SetPolygonColor:" + id + "," + ToText(color));
    building->SetPolygonColor(color);
}

void PolygonManager::SetPolygonFrameColor(const std::string& id, const Color& color) {
    BuildingPolygon* building = Find(id);
    if (!building) return;
    Log::Info("SetPolygonFrameColor:" + id + "," + ToText(color));
    building->SetFrameColor(color);
}

// The line is logged before the floor is looked up and does not name it, so the log reads the same
// as for SetPolygonColor.
void PolygonManager::SetPolygonFloorColor(const std::string& id, int floor, const Color& color) {
    BuildingPolygon* building = Find(id);
    if (!building) return;
    Log::Info("SetPolygonColor:" + id + "," + ToText(color));
    building->SetFloorPolygonColor(color, floor);
}

void PolygonManager::SetPolygonFloorFrameColor(const std::string& id, int floor, const Color& color) {
    BuildingPolygon* building = Find(id);
    if (!building) return;
    Log::Info("SetPolygonFrameColor:" + id + "," + ToText(color));
    building->SetFloorPolygonFrameColor(color, floor);
}

// Both the template and the table entries go through the map, so that a copied registry can refer
// to copied objects instead of the source's.
void PolygonManager::RemapReferences(const CloneMap& map) {
    map.Remap(buildingTemplate);
    for (auto& [id, building] : polygonTable) map.Remap(building);
}

}  // namespace siteview
