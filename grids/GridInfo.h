// GridInfo: the record of one cell of the grid frame, identified by its
// integer position along the frame's three axes.
//
// From the frame's origin, the cell edge lengths and the cell index it keeps
// the world position of the cell centre, and it writes itself as the text the
// host receives when a cell is picked or drawn. It is not a scene object and
// draws nothing: a drawn cell (SingleGrid) shows one.
//
// Records are shared: picking makes a new one and hands it on as a
// std::shared_ptr, and a drawn cell keeps the very record it was given, so
// the caller and the cell see the same changes. The origin and unit length
// change only through ChangeCoodOrgPos and ChangeUnitLength; ID and Index
// never change after creation.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vec3.h"

namespace siteview {

class GridFrame;

class GridInfo {
public:
    // The record of the cell at index in gridFrame (its OriginPos and
    // UnitLength; nothing else of the frame is read).
    static std::shared_ptr<GridInfo> CreateGridInfo(const GridFrame& gridFrame, const Vec3& index);

    GridInfo(const Vec3& coodOrgPos, const Vec3& unitLength, const Vec3& index);

    // "x,y,z": the index components truncated toward zero, in decimal.
    const std::string& ID() const { return id_; }
    Vec3 CoodOrgPos() const { return coodOrgPos_; }
    Vec3 UnitLength() const { return unitLength_; }
    Vec3 Index() const { return index_; }
    // The cell centre relative to CoodOrgPos.
    Vec3 OrgPosOffset() const { return orgPosOffset_; }
    // The world position of the cell centre.
    Vec3 RealPos() const { return realPos_; }

    void ChangeCoodOrgPos(const Vec3& originPos);
    void ChangeUnitLength(const Vec3& unitLength);

    // Where a drawn cell stands (RealPos) and how it is scaled (UnitLength,
    // for a unit cube centred on its origin).
    Vec3 GetPosition() const { return realPos_; }
    Vec3 GetScale() const { return unitLength_; }

    // ID^CoodOrgPos^UnitLength^Index^OrgPosOffset^RealPos, each vector x#y#z
    // in the host's number form.
    std::string ToJavaString() const;

private:
    void CalcAll();

    std::string id_;
    Vec3 coodOrgPos_;
    Vec3 unitLength_;
    Vec3 index_;
    Vec3 orgPosOffset_;
    Vec3 realPos_;
};

}  // namespace siteview
