// PolygonManager: the registry of buildings, by id.
//
// It makes each building as a copy of buildingTemplate, keeps it under the
// host's id and forwards visibility, position and colour requests to it.
// Adding an id that exists changes nothing; a building is changed only by
// those requests, or removed and added again. An id the registry does not
// hold is ignored, except by RemovePolygon, which logs it. Polygons take no
// clicks, so the registry is not part of the click chain. It owns its
// buildings' scene objects; their floors belong to each building.
//
// On creation it names its scene object "PolygonManager", where host
// commands find it (the commands are added by PolygonManagerAndroid).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace siteview {

class BuildingPolygon;

class PolygonManager : public Cloneable<PolygonManager> {
public:
    // A template object carrying a BuildingPolygon.
    Ref<BuildingPolygon> buildingTemplate;
    std::map<std::string, Ref<BuildingPolygon>> polygonTable;

    // Builds `floor` floors of floorHeight over points, which the building
    // may shorten by a closing duplicate. More than BuildingPolygon::MAX_FLOORS
    // floors are refused and nothing is added.
    void AddPolygon(const std::string& id, std::vector<Vec3>& points, float floorHeight, int floor);
    bool IsInstantiate(const std::string& id) const { return Find(id) != nullptr; }
    void ShowPolygon(const std::string& id, bool show);
    void ShowFloorPolygon(const std::string& id, int floor, bool show);
    // Places the building (all its floors) at a world position.
    void SetPolygonTranslate(const std::string& id, const Vec3& vector);
    void RemovePolygon(const std::string& id);
    void RemoveAll();
    void SetPolygonColor(const std::string& id, const Color& color);
    void SetPolygonFrameColor(const std::string& id, const Color& color);
    void SetPolygonFloorColor(const std::string& id, int floor, const Color& color);
    void SetPolygonFloorFrameColor(const std::string& id, int floor, const Color& color);

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;

private:
    // The live building of that id, or null.
    BuildingPolygon* Find(const std::string& id) const;
    void Destroy(BuildingPolygon& building);
};

}  // namespace siteview
