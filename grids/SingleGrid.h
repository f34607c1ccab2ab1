// SingleGrid: one drawn cell of the grid frame: a copy of the single-cell
// template (a unit cube centred on its origin) placed at the centre of its
// cell, scaled to the cell's edge lengths and coloured, optionally with an
// info window floating above it.
//
// The cell keeps the very GridInfo record it was given and follows it: when
// the frame's origin or unit length changes, the frame calls ChangeOriginPos
// or ChangeUnitLength, which update the shared record and then the cell's
// placement. The cell's object is a child of the frame's object; its info
// window lives under the overlay root "Canvas", so hiding the cell or the
// frame leaves the window as it is. The cell owns its window and destroys it
// in RemoveCodeInfoWindow; the frame owns the cell.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace siteview {

class CodeInfoWindow;
class GridInfo;

class SingleGrid : public Cloneable<SingleGrid> {
public:
    // Template of the cell's info window, assigned in the single-cell template.
    Ref<CodeInfoWindow> infoWindowTemplate;
    // The cell's info window once made; empty again after it is removed.
    Ref<CodeInfoWindow> codeInfoWindow;

    // The record the cell shows (null before AssignGridInfo).
    const std::shared_ptr<GridInfo>& GetGridInfo() const { return gridInfo_; }
    // Keeps gridInfo (shared with the caller) and places the cell by it.
    void AssignGridInfo(std::shared_ptr<GridInfo> gridInfo);
    void ChangeUnitLength(const Vec3& unitLength);
    void ChangeOriginPos(const Vec3& originPos);
    // The main colour of the cell's own material instance.
    void SetColor(const Color& color);

    // Makes the window from infoWindowTemplate when there is none, under
    // "Canvas" and anchored at the cell; then shows or hides it and sets its
    // text.
    void ShowInfoWindow(const std::string& content, const std::string& subContent, bool show);
    void RemoveCodeInfoWindow();
    // Ignored while the cell has no window.
    void SetInfoWindowOffset(float offset);
    void SetInfoWindowBaseDistance(float baseDistance);
    // The live window, or null.
    CodeInfoWindow* InfoWindow() const;

    void RemapReferences(const CloneMap& map) override;

private:
    void UpdateByGridInfo();

    std::shared_ptr<GridInfo> gridInfo_;
};

}  // namespace siteview
