// GridFrame: the geometry properties, the lazy recalculation of lines,
// corners and faces, and the line drawing of the render pass.
#include "grids/GridFrame.h"

#include <algorithm>
#include <string>

#include "engine/draw/LineRecorder.h"
#include "engine/graphics/Material.h"
#include "engine/log/Log.h"
#include "engine/math/Mat4.h"
#include "engine/math/MathUtil.h"
#include "engine/math/TextForm.h"
#include "engine/scene/CloneMap.h"
#include "grids/SingleGrid.h"

namespace siteview {
namespace {

// Keeps a box of grid lines and its six faces, recalculated lazily. The setters store values and
// raise flags; the next render pass recalculates at most once, however many flags are up, and then
// draws. Line points are relative to the grid's origin, which the draw matrix adds, while corners
// and faces already include it. The line mesh is cached separately and rebuilt when the points or
// the colour change. Unit length and origin are also handed at once to the cells in
// singleGridTable.
std::string JoinSizes(int32_t x, int32_t y, int32_t z) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
}

void LogRefusedSize(int32_t x, int32_t y, int32_t z) {
    Log::Info("grid size too large,refused:" + JoinSizes(x, y, z));
}

}  // namespace

std::shared_ptr<const Material> GridFrame::LineMaterial() {
    // Built on the first call and then shared by all frames.
    static const std::shared_ptr<const Material> material = [] {
        std::shared_ptr<Material> made = Material::MakeBlendedLines();
        made->name = "GridFrameLines";
        made->hideFlags = LINE_MATERIAL_HIDE_FLAGS;
        return made;
    }();
    return material;
}

// Counts two points per line, with lines along z, x and y in the order of the sum. Sizes 2, 1, 3
// give factors 3, 2, 4, so 6 + 8 + 12 = 26 lines and 52 points. Negative sizes count as 0.
uint64_t GridFrame::PointCount(int32_t xCount, int32_t yCount, int32_t zCount) {
    // Each factor is at most 2^31, each product at most 2^62, so the sum of
    // three fits 64 bits; only the doubling needs a guard.
    const uint64_t x = static_cast<uint64_t>(std::max(xCount, 0)) + 1;
    const uint64_t y = static_cast<uint64_t>(std::max(yCount, 0)) + 1;
    const uint64_t z = static_cast<uint64_t>(std::max(zCount, 0)) + 1;
    const uint64_t lines = y * x + y * z + x * z;
    // Three products of 2^62 exceed half the range; saturating keeps the doubled count from
    // wrapping round to a small one that would pass the limit.
    return lines > UINT64_MAX / 2 ? UINT64_MAX : lines * 2;
}

// Makes the shared material at creation, so that the first render does not have to.
void GridFrame::OnCreated() { LineMaterial(); }

Vec3 GridFrame::Size() const {
    return {static_cast<float>(xSize), static_cast<float>(ySize), static_cast<float>(zSize)};
}

void GridFrame::SetSize(const Vec3& size) {
    const int32_t x = SaturatingToInt(size.x);
    const int32_t y = SaturatingToInt(size.y);
    const int32_t z = SaturatingToInt(size.z);
    // Checked before anything is stored, so a refused size leaves the old one in place and raises
    // no flag.
    if (PointCount(x, y, z) > MAX_POINTS) {
        LogRefusedSize(x, y, z);
        return;
    }
    xSize = std::max(x, 0);
    ySize = std::max(y, 0);
    zSize = std::max(z, 0);
    Log::Info("set size:" + ToText(size));
    sizeUpdate_ = true;
}

void GridFrame::SetUnitLength(const Vec3& unitLength) {
    xLength_ = unitLength.x;
    yLength_ = unitLength.y;
    zLength_ = unitLength.z;
    unitLengthUpdate_ = true;
    Log::Info("set unit length:" + ToText(unitLength));
    for (const auto& [id, cell] : singleGridTable) {
        // An entry whose reference yields no cell is passed over.
        if (SingleGrid* singleGrid = cell.Get()) singleGrid->ChangeUnitLength(unitLength);
    }
}

void GridFrame::SetOriginPos(const Vec3& originPos) {
    // An unchanged origin causes no recalculation, though the cells are still told.
    if (!(originPos == originPos_)) originPosUpdate_ = true;
    originPos_ = originPos;
    for (const auto& [id, cell] : singleGridTable) {
        if (SingleGrid* singleGrid = cell.Get()) singleGrid->ChangeOriginPos(originPos_);
    }
}

void GridFrame::OnAfterRender(const Camera&, LineRecorder& lines) {
    bool recalculated = false;
    // Missing points mean nothing has been calculated yet, so the first render calculates even
    // when no setter was called.
    if (unitLengthUpdate_ || !segementPoints_) {
        Recalc();
        recalculated = true;
        unitLengthUpdate_ = false;
    }
    if (originPosUpdate_) {
        // The line points do not depend on the origin, but the corners and faces do.
        if (!recalculated) Recalc();
        recalculated = true;
        originPosUpdate_ = false;
    }
    if (sizeUpdate_) {
        if (!recalculated) Recalc();
        sizeUpdate_ = false;
    }
    DrawLine(lines);
}

void GridFrame::Recalc() {
    Log::Info("recalc grid,update frame");
    // The mesh holds the old points; dropping it makes DrawLine build a new one.
    lineMesh_.reset();
    CalcPoint();
    PrepareP();
}

void GridFrame::CalcPoint() {
    // The fields can be set directly on a template, so they are checked here
    // as the Size setter checks them.
    const int32_t xs = std::max(xSize, 0);
    const int32_t ys = std::max(ySize, 0);
    const int32_t zs = std::max(zSize, 0);
    const uint64_t count = PointCount(xs, ys, zs);
    if (count > MAX_POINTS) {
        LogRefusedSize(xSize, ySize, zSize);
        // An empty list marks the calculation as done. Without it OnAfterRender would find no
        // points and repeat the refusal in each frame. Points from an earlier calculation stay.
        if (!segementPoints_) segementPoints_.emplace();
        return;
    }
    const float sizeX = static_cast<float>(xs);
    const float sizeY = static_cast<float>(ys);
    const float sizeZ = static_cast<float>(zs);
    const float X = xLength_ * sizeX;
    const float Z = zLength_ * sizeZ;
    const float H = yLength_ * sizeY;

    std::vector<Vec3> points;
    points.reserve(static_cast<size_t>(count));
    // Each level has xs + 1 lines along z and zs + 1 along x. Sizes 2, 1, 3 give 7 lines on each
    // of 2 levels; the 12 uprights below complete the 26 that PointCount reserved for.
    for (int32_t e = 0; e <= ys; ++e) {
        const float y = yLength_ * static_cast<float>(e);
        for (int32_t i = 0; i <= xs; ++i) {
            const float x = xLength_ * static_cast<float>(i);
            points.push_back({x, y, 0});
            points.push_back({x, y, Z});
        }
        for (int32_t j = 0; j <= zs; ++j) {
            const float z = zLength_ * static_cast<float>(j);
            points.push_back({0, y, z});
            points.push_back({X, y, z});
        }
    }
    for (int32_t i = 0; i <= xs; ++i) {
        const float x = xLength_ * static_cast<float>(i);
        for (int32_t j = 0; j <= zs; ++j) {
            const float z = zLength_ * static_cast<float>(j);
            points.push_back({x, 0, z});
            points.push_back({x, H, z});
        }
    }
    segementPoints_ = std::move(points);
    Log::Info("grid calc finish,size:" + JoinSizes(xs, ys, zs));
}

// Corners 0 to 3 go round the base: the origin, then +Z, then +X with +Z, then +X. Corners 4 to 7
// repeat that order, shifted by Y. The rotation is not applied here; DrawLine applies it to the
// lines.
void GridFrame::PrepareP() {
    const float X = xLength_ * static_cast<float>(std::max(xSize, 0));
    const float Y = yLength_ * static_cast<float>(std::max(ySize, 0));
    const float Z = zLength_ * static_cast<float>(std::max(zSize, 0));
    // Each corner reuses the components of earlier ones, so coordinates that
    // are meant to be equal are bit-identical.
    p_[0] = originPos_;
    p_[1] = {p_[0].x, p_[0].y, p_[0].z + Z};
    p_[2] = {p_[0].x + X, p_[0].y, p_[1].z};
    p_[3] = {p_[2].x, p_[0].y, p_[0].z};
    p_[4] = {p_[0].x, p_[0].y + Y, p_[0].z};
    p_[5] = {p_[0].x, p_[4].y, p_[1].z};
    p_[6] = {p_[2].x, p_[4].y, p_[1].z};
    p_[7] = {p_[2].x, p_[4].y, p_[0].z};

    // With positive sides, the corner order turns each normal into the box. For face 1, v1 runs
    // along +Y and v2 along +Z, and their cross product is +X. Reversing an order would flip its
    // normal.
    CalcFlats(0, p_[2], p_[6], p_[7], p_[3]);  // x = O.x + X
    CalcFlats(1, p_[0], p_[4], p_[5], p_[1]);  // x = O.x
    CalcFlats(2, p_[5], p_[4], p_[7], p_[6]);  // y = O.y + Y
    CalcFlats(3, p_[0], p_[1], p_[2], p_[3]);  // y = O.y
    CalcFlats(4, p_[1], p_[5], p_[6], p_[2]);  // z = O.z + Z
    CalcFlats(5, p_[3], p_[7], p_[4], p_[0]);  // z = O.z
}

// The four edges form a closed loop from t1 back to t1. The normal is not normalised: its length
// is the face's area, and it is zero when a side is zero.
void GridFrame::CalcFlats(int flatIndex, const Vec3& t1, const Vec3& t2, const Vec3& t3, const Vec3& t4) {
    std::optional<Flat>& slot = flats_.at(static_cast<size_t>(flatIndex));
    if (!slot) slot.emplace();
    Flat& flat = *slot;
    flat.anchorPos = t1;
    flat.t1 = t1;
    flat.t2 = t2;
    flat.t3 = t3;
    flat.t4 = t4;
    flat.v1 = t2 - t1;
    flat.v2 = t3 - t2;
    flat.v1_ = t4 - t3;
    flat.v2_ = t1 - t4;
    flat.normalVector = Vec3::Cross(flat.v1, flat.v2);
}

void GridFrame::DrawLine(LineRecorder& lines) {
    if (!segementPoints_) return;
    // The colour is stored in the vertices, so a new colour needs a new mesh. The rotation sits in
    // the matrix below and needs none.
    if (!lineMesh_ || !(lineMeshColor_ == color)) {
        const std::vector<Vec3>& points = *segementPoints_;
        std::vector<LineVertex> vertices;
        vertices.reserve(points.size());
        for (const Vec3& point : points) vertices.push_back({point, color});
        lineMesh_ = std::make_shared<LineMesh>(std::move(vertices));
        lineMeshColor_ = color;
    }
    lines.SetMaterial(LineMaterial());
    // The push and pop keep the grid's matrix away from later drawing, and the identity discards
    // the matrix that was current.
    lines.PushMatrix();
    lines.LoadIdentity();
    lines.MultMatrix(Mat4::TRS(originPos_, rotation_, Vec3::One()));
    lines.DrawMesh(lineMesh_);
    lines.PopMatrix();
    lines.SetMaterial(nullptr);
}

void GridFrame::RemapReferences(const CloneMap& map) {
    map.Remap(singleGridTemplate);
    // The ids stay as they are; the references under them are remapped in place.
    for (auto& [id, cell] : singleGridTable) map.Remap(cell);
}

}  // namespace siteview
