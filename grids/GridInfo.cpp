// GridInfo: the cell identifier, the centre arithmetic and the host text.
#include "grids/GridInfo.h"

#include "bridge/Config.h"
#include "bridge/Util.h"
#include "engine/math/MathUtil.h"
#include "grids/GridFrame.h"

namespace siteview {
namespace {

std::string IdOfIndex(const Vec3& index) {
    return std::to_string(SaturatingToInt(index.x)) + "," + std::to_string(SaturatingToInt(index.y)) + "," +
           std::to_string(SaturatingToInt(index.z));
}

// The offset of the cell centre along one axis: both products are formed
// before they are added, in float.
float CentreOffset(float unitLength, float index) {
    const float half = unitLength * 0.5f;
    const float start = unitLength * index;
    return half + start;
}

}  // namespace

std::shared_ptr<GridInfo> GridInfo::CreateGridInfo(const GridFrame& gridFrame, const Vec3& index) {
    return std::make_shared<GridInfo>(gridFrame.OriginPos(), gridFrame.UnitLength(), index);
}

GridInfo::GridInfo(const Vec3& coodOrgPos, const Vec3& unitLength, const Vec3& index)
    : id_(IdOfIndex(index)), coodOrgPos_(coodOrgPos), unitLength_(unitLength), index_(index) {
    CalcAll();
}

void GridInfo::ChangeCoodOrgPos(const Vec3& originPos) {
    coodOrgPos_ = originPos;
    CalcAll();
}

void GridInfo::ChangeUnitLength(const Vec3& unitLength) {
    unitLength_ = unitLength;
    CalcAll();
}

void GridInfo::CalcAll() {
    const Vec3 offset{CentreOffset(unitLength_.x, index_.x), CentreOffset(unitLength_.y, index_.y),
                      CentreOffset(unitLength_.z, index_.z)};
    realPos_ = coodOrgPos_ + offset;
    // Taken back from the stored result, so it may differ from offset in the
    // last bit.
    orgPosOffset_ = realPos_ - coodOrgPos_;
}

std::string GridInfo::ToJavaString() const {
    const std::string separator(Help::Config::ParamSeparator);
    return id_ + separator + Help::Util::ToJavaString(coodOrgPos_) + separator +
           Help::Util::ToJavaString(unitLength_) + separator + Help::Util::ToJavaString(index_) + separator +
           Help::Util::ToJavaString(orgPosOffset_) + separator + Help::Util::ToJavaString(realPos_);
}

}  // namespace siteview
