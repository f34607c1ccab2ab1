// GridFrame: the grid frame, a box of xSize x ySize x zSize cells with edges
// xLength, yLength, zLength long and its low corner at OriginPos, drawn as a
// lattice of thin lines after each camera has rendered the scene.
//
// Setting Size, UnitLength or OriginPos only records the change; the line
// list, the eight corners and the six faces are recomputed lazily, at most
// once per render pass, and only while the frame's object is shown. The
// lines are kept as one line mesh, built from the line list in `color` and
// rebuilt only when the lattice was recalculated or the colour changed, so a
// pass over an unchanged frame costs the same whatever its size. The
// corners and faces of the last recalculation are what picking uses, so a
// frame never drawn picks nothing. The lattice stands in world space: the
// frame's own object placement is not used for lines or picking, but drawn
// cells are children of that object and show and hide with it.
//
// The frame owns its drawn cells (SingleGrid objects, keyed by their
// GridInfo ID) and moves and rescales them at once when the origin or unit
// length changes. Sizes are never negative (a negative component is stored as
// 0), and a size whose line list would exceed MAX_POINTS points is refused.
// The line material is one for the whole class, made by the first frame
// created and never destroyed.
//
// The geometry, the render pass and the line drawing are in GridFrame.cpp,
// picking in GridFramePicking.cpp, the drawn cells in GridFrameCells.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Ray.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace siteview {

class GridInfo;
class LineMesh;
class Material;
class SingleGrid;

class GridFrame : public Cloneable<GridFrame> {
public:
    // The largest line list a size may ask for: 2^24 points.
    static constexpr uint64_t MAX_POINTS = 16777216;
    // Hidden and never saved with the scene.
    static constexpr int LINE_MATERIAL_HIDE_FLAGS = 61;

    // One face of the box as a quadrilateral t1, t2, t3, t4 in order around
    // it; normalVector is cross(v1, v2), not normalised.
    struct Flat {
        Vec3 anchorPos;
        Vec3 t1;
        Vec3 t2;
        Vec3 t3;
        Vec3 t4;
        Vec3 v1;   // t2 - t1
        Vec3 v2;   // t3 - t2
        Vec3 v1_;  // t4 - t3
        Vec3 v2_;  // t1 - t4
        Vec3 normalVector;
    };

    // Template of the drawn cells: a template object carrying a SingleGrid.
    Ref<SingleGrid> singleGridTemplate;
    // Drawn cells by GridInfo ID, in id order.
    std::map<std::string, Ref<SingleGrid>> singleGridTable;
    int32_t xSize = 1;
    int32_t ySize = 1;
    int32_t zSize = 1;
    Color color = Color::Blue();

    // The class-wide line material (unlit vertex colours, blended by source
    // alpha, no culling, no depth write), made on first use.
    static std::shared_ptr<const Material> LineMaterial();

    // (xSize, ySize, zSize). Setting truncates each component toward zero
    // (a negative one becomes 0), logs "set size:" and the vector, and marks
    // the lattice for recalculation; drawn cells stay where they are. A size
    // of more than MAX_POINTS line points logs
    // "grid size too large,refused:X,Y,Z" and changes nothing.
    Vec3 Size() const;
    void SetSize(const Vec3& size);
    // (xLength, yLength, zLength). Setting logs "set unit length:" and the
    // vector, marks the lattice, and moves and rescales every drawn cell.
    Vec3 UnitLength() const { return {xLength_, yLength_, zLength_}; }
    void SetUnitLength(const Vec3& unitLength);
    // The world position of the low corner of cell (0, 0, 0). Setting marks
    // the lattice only when the value differs, and moves every drawn cell.
    Vec3 OriginPos() const { return originPos_; }
    void SetOriginPos(const Vec3& originPos);

    // The nearest point of the box's faces on the main camera's pick line
    // through a screen point (pixels from the bottom-left), in either
    // direction along the line; no value when the line misses every face,
    // the faces were never computed or there is no main camera.
    std::optional<Vec3> InsertOfScreenPositionAndGridFrame(const Vec3& screenPosition);
    // Where the line through p along d meets the face, border included; no
    // value for a line (nearly) parallel to the face or a miss.
    static std::optional<Vec3> InsertPointOfLineAndFlat(const Vec3& p, const Vec3& d, const Flat& flat);
    // A new record of the cell containing anyPos. With autoLimit every axis
    // is clamped into the frame; without it a position outside gives null.
    std::shared_ptr<GridInfo> GetGridInfoOfPositionInGirdFrame(const Vec3& anyPos, bool autoLimit) const;

    // Draws the cell of gridInfo in color: a copy of singleGridTemplate under
    // the frame's object, or the cell already drawn under that ID, which
    // takes the new record and colour. Nothing without a template.
    void DrawSingleGrid(const std::shared_ptr<GridInfo>& gridInfo, const Color& color);
    // Logs "destory single grid:" and the id, and destroys the cell and its
    // info window; an id not drawn logs "didn't find grid:id".
    void RemoveSingleGrid(const std::string& id);
    void RemoveAllSingleGrid();
    // An id not drawn logs "didn't find grid:id".
    void ShowSingleGrid(const std::string& id, bool show);
    bool IsSingleGridCreated(const std::string& id) const;
    // The cell's info window; silent for an id not drawn or without a template.
    void ShowSingleGridInfoWindow(const std::string& id, const std::string& content, const std::string& subContent,
                                  bool show);
    void RemoveSingleGridInfoWindow(const std::string& id);
    void SetSingleGridInfoWindowOffset(const std::string& id, float offset);
    void SetSingleGridInfoWindowBaseDistance(const std::string& id, float baseDistance);
    // The live drawn cell of that id, or null.
    SingleGrid* FindSingleGrid(const std::string& id) const;

    // What the last recalculation computed: line end points in the lattice's
    // own space (two per line; none before the first recalculation), the box
    // corners in world space and the faces (empty slots before it).
    const std::optional<std::vector<Vec3>>& SegementPoints() const { return segementPoints_; }
    const std::array<Vec3, 8>& Corners() const { return p_; }
    const std::array<std::optional<Flat>, 6>& Flats() const { return flats_; }

    // How many line points a lattice of that size has, in 64-bit arithmetic;
    // a negative size counts as 0.
    static uint64_t PointCount(int32_t xCount, int32_t yCount, int32_t zCount);

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCreated() override;
    void OnAfterRender(const Camera& camera, LineRecorder& lines) override;

private:
    void Recalc();
    void CalcPoint();
    void PrepareP();
    void CalcFlats(int flatIndex, const Vec3& t1, const Vec3& t2, const Vec3& t3, const Vec3& t4);
    void DrawLine(LineRecorder& lines);
    bool HasSingleGridTemplate() const;

    Quat rotation_ = Quat::Identity();
    Vec3 originPos_;
    float xLength_ = 1;
    float yLength_ = 1;
    float zLength_ = 1;
    bool unitLengthUpdate_ = true;
    bool sizeUpdate_ = true;
    bool originPosUpdate_ = true;
    std::optional<std::vector<Vec3>> segementPoints_;
    // segementPoints_ in lineMeshColor_; null until drawn, and again after
    // each recalculation.
    std::shared_ptr<const LineMesh> lineMesh_;
    Color lineMeshColor_;
    std::array<std::optional<Flat>, 6> flats_;
    std::array<Vec3, 8> p_{};
    // The last screen pick, kept for inspection only.
    Vec3 org_;
    std::optional<Vec3> insert_;
    Ray insertR_;
};

}  // namespace siteview
