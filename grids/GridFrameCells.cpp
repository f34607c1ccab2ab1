// GridFrame cells: the table of drawn cells and its operations.
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "grids/GridFrame.h"
#include "grids/GridInfo.h"
#include "grids/SingleGrid.h"

namespace siteview {
namespace {

// The text is fixed: the id is not part of it.
constexpr const char* NOT_FOUND = "didn't find grid:id";

}  // namespace

// Keeps the table of drawn cells and applies each operation to the cell found under an id. Lookups
// go through FindSingleGrid, which treats an entry whose object has been destroyed as absent, so
// callers hold either a live cell or null. Drawing adds entries and removal destroys the object
// before dropping its entry; the info window operations also need a template to be set and end
// silently without one.
bool GridFrame::HasSingleGridTemplate() const { return singleGridTemplate.Get() != nullptr; }

SingleGrid* GridFrame::FindSingleGrid(const std::string& id) const {
    const auto found = singleGridTable.find(id);
    if (found == singleGridTable.end()) return nullptr;
    SingleGrid* cell = found->second.Get();
    // The entry of a cell destroyed elsewhere stays in the table but reads as not drawn, so
    // drawing that ID again makes a new copy.
    return cell && !cell->Object().IsDestroyed() ? cell : nullptr;
}

void GridFrame::DrawSingleGrid(const std::shared_ptr<GridInfo>& gridInfo, const Color& cellColor) {
    const SingleGrid* original = singleGridTemplate.Get();
    if (!original || !gridInfo) return;
    // One ID has at most one live cell: drawing "0,0,0" in red and then in blue recolours the same
    // object instead of stacking a second one on it.
    SingleGrid* cell = FindSingleGrid(gridInfo->ID());
    if (!cell) {
        SceneObject& copy = GetScene().Instantiate(original->Object());
        cell = copy.GetComponent<SingleGrid>();
        if (!cell) return;
        // Assignment through the index operator also replaces a dead entry left under this ID,
        // which insert would keep.
        singleGridTable[gridInfo->ID()] = MakeRef(*cell);
        copy.SetParent(&Object(), true);
    }
    // Runs for new and reused cells alike, so a fresh copy does not keep the template's look.
    cell->AssignGridInfo(gridInfo);
    cell->SetColor(cellColor);
}

void GridFrame::RemoveSingleGrid(const std::string& id) {
    SingleGrid* cell = FindSingleGrid(id);
    if (!cell) {
        Log::Info(NOT_FOUND);
        return;
    }
    Log::Info("destory single grid:" + id);
    cell->RemoveCodeInfoWindow();
    GetScene().Destroy(cell->Object());
    // Erased last, after the cell pointer taken from the entry has served its purpose.
    singleGridTable.erase(id);
}

void GridFrame::RemoveAllSingleGrid() {
    for (const auto& [id, entry] : singleGridTable) {
        SingleGrid* cell = entry.Get();
        if (!cell || cell->Object().IsDestroyed()) continue;
        Log::Info("destory single grid:" + id);
        cell->RemoveCodeInfoWindow();
        GetScene().Destroy(cell->Object());
    }
    // Cleared after the loop because erasing inside it would invalidate the iterator; this also
    // drops the dead entries skipped above, without a log line.
    singleGridTable.clear();
}

void GridFrame::ShowSingleGrid(const std::string& id, bool show) {
    if (SingleGrid* cell = FindSingleGrid(id)) {
        cell->Object().SetActive(show);
    } else {
        Log::Info(NOT_FOUND);
    }
}

bool GridFrame::IsSingleGridCreated(const std::string& id) const { return FindSingleGrid(id) != nullptr; }

void GridFrame::ShowSingleGridInfoWindow(const std::string& id, const std::string& content,
                                         const std::string& subContent, bool show) {
    if (!HasSingleGridTemplate()) return;
    if (SingleGrid* cell = FindSingleGrid(id)) cell->ShowInfoWindow(content, subContent, show);
}

void GridFrame::RemoveSingleGridInfoWindow(const std::string& id) {
    if (!HasSingleGridTemplate()) return;
    if (SingleGrid* cell = FindSingleGrid(id)) cell->RemoveCodeInfoWindow();
}

void GridFrame::SetSingleGridInfoWindowOffset(const std::string& id, float offset) {
    if (!HasSingleGridTemplate()) return;
    if (SingleGrid* cell = FindSingleGrid(id)) cell->SetInfoWindowOffset(offset);
}

void GridFrame::SetSingleGridInfoWindowBaseDistance(const std::string& id, float baseDistance) {
    if (!HasSingleGridTemplate()) return;
    if (SingleGrid* cell = FindSingleGrid(id)) cell->SetInfoWindowBaseDistance(baseDistance);
}

}  // namespace siteview
