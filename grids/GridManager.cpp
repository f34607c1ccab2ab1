// GridManager: frame creation, the forwarded operations and the click test.
#include "grids/GridManager.h"

#include "engine/log/Log.h"
#include "engine/scene/CloneMap.h"
#include "engine/scene/Scene.h"
#include "grids/GridFrame.h"
#include "grids/GridInfo.h"

namespace siteview {

// Makes the grid frame by copying a template, then passes each grid operation on to that copy
// after checking that it is still alive. Setters reach it through a lookup that logs a missing
// frame, the other operations through a silent one. A click runs through two steps of the frame,
// first the point where the pick line meets the box and then the cell at that point, before the
// listener is called.
void GridManager::OnCreated() {
    if (const GridFrame* original = gridFrameTemplate.Get()) {
        SceneObject& copy = GetScene().Instantiate(original->Object());
        if (GridFrame* frame = copy.GetComponent<GridFrame>()) gridFrame = MakeRef(*frame);
    }
    // Called even when no frame could be made, so an override must not assume that Frame() gives
    // one.
    AfterParentInit();
}

void GridManager::OnFirstFrame() {
    Object().SetName("GridManager");
    // Creation leaves the frame's active state alone, so it is hidden here; a SetGridShow(true)
    // made before the first frame is undone by this.
    if (GridFrame* frame = Frame()) frame->Object().SetActive(false);
}

// Checks the object as well as the reference, since a frame destroyed elsewhere must count as
// missing.
GridFrame* GridManager::Frame() const {
    GridFrame* frame = gridFrame.Get();
    return frame && !frame->Object().IsDestroyed() ? frame : nullptr;
}

GridFrame* GridManager::FrameForSetter() const {
    GridFrame* frame = Frame();
    if (!frame) Log::Info("gridFrame is null");
    return frame;
}

void GridManager::SetGridShow(bool show) {
    GridFrame* frame = FrameForSetter();
    if (!frame) return;
    Log::Info(std::string("changeGridShow:") + (show ? "True" : "False"));
    frame->Object().SetActive(show);
}

void GridManager::SetGridSize(int32_t xSize, int32_t ySize, int32_t zSize) {
    if (GridFrame* frame = FrameForSetter()) {
        // The frame takes its size as floats, which hold whole numbers exactly up to 16777216;
        // larger counts may be rounded.
        frame->SetSize({static_cast<float>(xSize), static_cast<float>(ySize), static_cast<float>(zSize)});
    }
}

void GridManager::SetGridUnitLength(float xUnitLength, float yUnitLength, float zUnitLength) {
    SetGridUnitLength(Vec3{xUnitLength, yUnitLength, zUnitLength});
}

void GridManager::SetGridUnitLength(const Vec3& unitLength) {
    if (GridFrame* frame = FrameForSetter()) frame->SetUnitLength(unitLength);
}

void GridManager::SetColor(float r, float g, float b, float a) { SetColor(Color{r, g, b, a}); }

void GridManager::SetColor(const Color& color) {
    // A plain field write: unlike the size and origin setters it does not mark the lattice for
    // recalculation.
    if (GridFrame* frame = FrameForSetter()) frame->color = color;
}

void GridManager::SetOriginPos(float x, float y, float z) { SetOriginPos(Vec3{x, y, z}); }

void GridManager::SetOriginPos(const Vec3& originPos) {
    if (GridFrame* frame = FrameForSetter()) frame->SetOriginPos(originPos);
}

bool GridManager::IsSingleGridCreated(const std::string& id) const {
    const GridFrame* frame = Frame();
    return frame && frame->IsSingleGridCreated(id);
}

void GridManager::DrawSingleGrid(const std::shared_ptr<GridInfo>& gridInfo, const Color& color) {
    if (GridFrame* frame = Frame()) frame->DrawSingleGrid(gridInfo, color);
}

std::shared_ptr<GridInfo> GridManager::DrawSingleGrid(const Vec3& anyPos, const Color& color) {
    GridFrame* frame = Frame();
    if (!frame) return nullptr;
    // Clamping makes a position outside the frame draw the nearest border cell: with origin 0,
    // unit length 1 and size 4, x = 9.5 gives index 9, which becomes 3.
    std::shared_ptr<GridInfo> cell = frame->GetGridInfoOfPositionInGirdFrame(anyPos, true);
    if (cell) frame->DrawSingleGrid(cell, color);
    // The record is returned even if the frame has no cell template and drew nothing; otherwise
    // the drawn cell shares it.
    return cell;
}

void GridManager::RemoveSingleGrid(const std::string& id) {
    if (GridFrame* frame = Frame()) frame->RemoveSingleGrid(id);
}

void GridManager::RemoveAllSingleGrid() {
    if (GridFrame* frame = Frame()) frame->RemoveAllSingleGrid();
}

void GridManager::ShowSingleGrid(const std::string& id, bool show) {
    if (GridFrame* frame = Frame()) frame->ShowSingleGrid(id, show);
}

void GridManager::ShowSingleGridInfoWindow(const std::string& id, const std::string& content,
                                           const std::string& subContent, bool show) {
    if (GridFrame* frame = Frame()) frame->ShowSingleGridInfoWindow(id, content, subContent, show);
}

void GridManager::RemoveSingleGridInfoWindow(const std::string& id) {
    if (GridFrame* frame = Frame()) frame->RemoveSingleGridInfoWindow(id);
}

void GridManager::SetSingleGridInfoWindowOffset(const std::string& id, float offset) {
    if (GridFrame* frame = Frame()) frame->SetSingleGridInfoWindowOffset(id, offset);
}

void GridManager::SetSingleGridInfoWindowBaseDistance(const std::string& id, float baseDistance) {
    if (GridFrame* frame = Frame()) frame->SetSingleGridInfoWindowBaseDistance(id, baseDistance);
}

bool GridManager::ConsumeClick(const Vec3& screenPosition) {
    if (!onGridClickHandler) return false;
    GridFrame* frame = Frame();
    // A hidden grid must not take taps meant for what lies under it.
    if (!frame || !frame->Object().ActiveInHierarchy()) return false;
    // The faces tested date from the last recalculation in a render pass, while the cell lookup
    // below reads the current origin, unit length and size.
    const std::optional<Vec3> hit = frame->InsertOfScreenPositionAndGridFrame(screenPosition);
    if (!hit) return false;
    // The hit lies on the surface of the box, so it needs the clamp: at unit length 1 and size 4,
    // a hit on the high face at x = 4 gives index 4, one past the last cell, and is brought back
    // to 3.
    const std::shared_ptr<GridInfo> cell = frame->GetGridInfoOfPositionInGirdFrame(*hit, true);
    if (!cell) return false;
    onGridClickHandler(cell);
    return true;
}

// Both references go through the clone map; a further reference that has to follow a copied object
// must be added here too.
void GridManager::RemapReferences(const CloneMap& map) {
    map.Remap(gridFrameTemplate);
    map.Remap(gridFrame);
}

}  // namespace siteview
