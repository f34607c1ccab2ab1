// GridFrame picking: the pick line against the six faces of the box, and the
// cell that contains a world position.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/scene/Scene.h"
#include "grids/GridFrame.h"
#include "grids/GridInfo.h"

namespace siteview {
namespace {

// Below this, a line counts as parallel to a face. It applies to the
// unnormalised normal, so a face of zero area is never hit.
constexpr float PARALLEL_LIMIT = 0.00001f;

// floor(offset / length) as an index; a zero length saturates (or gives 0
// for 0 / 0) instead of reaching an undefined conversion.
int32_t CellIndex(float offset, float length) { return SaturatingToInt(std::floor(offset / length)); }

// One axis clamped as a click clamps it: below 0 becomes 0, otherwise above
// size - 1 becomes size - 1 (so a size of 0 turns 0 and above into -1).
// A negative size, which only a direct field write can give, counts as 0.
int32_t ClampToAxis(int32_t index, int32_t size) {
    if (index < 0) return 0;
    const int32_t last = std::max(size, 0) - 1;
    return index > last ? last : index;
}

bool InsideAxis(int32_t index, int32_t size) { return index >= 0 && index <= std::max(size, 0) - 1; }

}  // namespace

std::optional<Vec3> GridFrame::InsertPointOfLineAndFlat(const Vec3& p, const Vec3& d, const Flat& flat) {
    const Vec3& n = flat.normalVector;
    const float den = d.x * n.x + d.y * n.y + d.z * n.z;
    if (den == 0) return std::nullopt;
    if (std::fabs(den) < PARALLEL_LIMIT) return std::nullopt;
    const Vec3& a = flat.anchorPos;
    const float s = (n.x * (a.x - p.x) + n.y * (a.y - p.y) + n.z * (a.z - p.z)) / den;
    const Vec3 hit{p.x + d.x * s, p.y + d.y * s, p.z + d.z * s};
    const float acrossV2 = Vec3::Dot(Vec3::Cross(flat.v2, hit - flat.t2), Vec3::Cross(flat.v2_, hit - flat.t4));
    const float acrossV1 = Vec3::Dot(Vec3::Cross(flat.v1, hit - flat.t1), Vec3::Cross(flat.v1_, hit - flat.t3));
    // Written so that a NaN fails.
    if (acrossV2 >= 0 && acrossV1 >= 0) return hit;
    return std::nullopt;
}

std::optional<Vec3> GridFrame::InsertOfScreenPositionAndGridFrame(const Vec3& screenPosition) {
    const Camera* camera = GetScene().MainCamera();
    if (!camera) return std::nullopt;
    insertR_ = camera->ScreenPointToRay(screenPosition);
    org_ = insertR_.origin;
    std::optional<Vec3> best;
    float bestDistance = FLT_MAX;
    for (const std::optional<Flat>& flat : flats_) {
        if (!flat) continue;
        const std::optional<Vec3> hit = InsertPointOfLineAndFlat(insertR_.origin, insertR_.direction, *flat);
        if (!hit) continue;
        const float distance = Vec3::Distance(*hit, insertR_.origin);
        if (distance < bestDistance) {
            best = hit;
            bestDistance = distance;
        }
    }
    insert_ = best;
    return best;
}

std::shared_ptr<GridInfo> GridFrame::GetGridInfoOfPositionInGirdFrame(const Vec3& anyPos, bool autoLimit) const {
    const Vec3 r = anyPos - originPos_;
    int32_t ix = CellIndex(r.x, xLength_);
    int32_t iy = CellIndex(r.y, yLength_);
    int32_t iz = CellIndex(r.z, zLength_);
    if (autoLimit) {
        ix = ClampToAxis(ix, xSize);
        iy = ClampToAxis(iy, ySize);
        iz = ClampToAxis(iz, zSize);
    } else if (!InsideAxis(ix, xSize) || !InsideAxis(iy, ySize) || !InsideAxis(iz, zSize)) {
        return nullptr;
    }
    return GridInfo::CreateGridInfo(
        *this, {static_cast<float>(ix), static_cast<float>(iy), static_cast<float>(iz)});
}

}  // namespace siteview
