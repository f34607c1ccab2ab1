// BuildingPolygon: the container of one building's floors.
//
// A building is a stack of identical slabs over one ground outline: floor f
// (from 0 at the bottom) is a Polygon copied from polygonTemplate, with the
// outline's x and z at y = f * floorHeight, extruded by floorHeight. Floor 0
// is the exception: it keeps the ground outline's own y values. The floors
// are children of the container's scene object, so moving the container
// moves the whole building. The container has no visible content of its own;
// it owns its floors' scene objects and destroys them in RemoveAll.
#pragma once

#include <map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace siteview {

class Polygon;

class BuildingPolygon : public Cloneable<BuildingPolygon> {
public:
    // More floors than this are refused: each one is a scene object with a
    // mesh, and a mistyped count must not build objects until the view dies.
    static constexpr int MAX_FLOORS = 1000;

    // A template object carrying a Polygon.
    Ref<Polygon> polygonTemplate;
    std::map<int, Ref<Polygon>> polygonSet;

    // True when floor is at most MAX_FLOORS; otherwise logs the refusal.
    static bool AcceptsFloorCount(int floor);

    // Replaces the floors by `floor` new ones (none for 0 or less; more than
    // MAX_FLOORS is refused and nothing changes). Floor 0 is given the ground
    // list itself, so a closing point equal to the first is removed from the
    // caller's list before the higher floors are made.
    void SetPolygonData(std::vector<Vec3>& groundPolygonPoints, float floorHeight, int floor);
    Polygon* CreatePolygon(std::vector<Vec3>& groundPolygonPoints, float floorHeight, int floor);
    // The outline of a floor above the ground: (x, floor * floorHeight, z)
    // for each ground point (x, y, z); floor 0 keeps the ground's y values.
    static std::vector<Vec3> GenerateFloorPoints(const std::vector<Vec3>& groundPolygonPoints, float floorHeight,
                                                 int floor);

    // Floor operations do nothing for a floor the building does not have.
    void ShowFloor(int floor, bool show);
    void Show(bool show);
    void SetPolygonColor(const Color& color);
    void SetFrameColor(const Color& color);
    void SetFloorPolygonColor(const Color& color, int floor);
    void SetFloorPolygonFrameColor(const Color& color, int floor);
    void RemoveAll();

    void RemapReferences(const CloneMap& map) override;

private:
    Polygon* Floor(int floor) const;
};

}  // namespace siteview
