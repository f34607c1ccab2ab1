// GridManager: the grid registry. It makes the one grid frame of the scene
// as a copy of gridFrameTemplate when it is created, forwards the grid-level
// and cell-level operations to it, and takes part in the click chain: a tap
// on the shown frame becomes the picked cell, handed to onGridClickHandler.
//
// On its first frame it names its scene object "GridManager" (the name the
// host addresses) and hides the frame; the grid stays hidden until
// SetGridShow(true). A hidden frame takes no taps, so the click goes on down
// the chain. The registry owns the frame's object; the frame owns the drawn
// cells. Without a frame the setters log "gridFrame is null" and the other
// operations do nothing (IsSingleGridCreated answers false, DrawSingleGrid by
// position gives null). The host commands are added by GridManagerAndroid.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bridge/IInteraction.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Cloneable.h"
#include "engine/scene/Ref.h"

namespace siteview {

class GridFrame;
class GridInfo;

class GridManager : public Cloneable<GridManager, IInteraction> {
public:
    // Takes the picked cell; returns nothing.
    using OnGridClickDelegate = std::function<void(const std::shared_ptr<GridInfo>& gridInfo)>;

    // A template object carrying the GridFrame to copy.
    Ref<GridFrame> gridFrameTemplate;
    // The one grid frame, made at creation.
    Ref<GridFrame> gridFrame;
    // The click listener; empty means the registry takes no clicks.
    OnGridClickDelegate onGridClickHandler;

    // Logs "changeGridShow:True" or "changeGridShow:False" and shows or
    // hides the frame with its drawn cells.
    void SetGridShow(bool show);
    void SetGridSize(int32_t xSize, int32_t ySize, int32_t zSize);
    void SetGridUnitLength(float xUnitLength, float yUnitLength, float zUnitLength);
    void SetGridUnitLength(const Vec3& unitLength);
    // The line colour, used from the next render pass on.
    void SetColor(float r, float g, float b, float a);
    void SetColor(const Color& color);
    void SetOriginPos(float x, float y, float z);
    void SetOriginPos(const Vec3& originPos);

    bool IsSingleGridCreated(const std::string& id) const;
    void DrawSingleGrid(const std::shared_ptr<GridInfo>& gridInfo, const Color& color);
    // Draws the cell containing anyPos, clamped into the frame, and returns it.
    std::shared_ptr<GridInfo> DrawSingleGrid(const Vec3& anyPos, const Color& color);
    void RemoveSingleGrid(const std::string& id);
    void RemoveAllSingleGrid();
    void ShowSingleGrid(const std::string& id, bool show);
    void ShowSingleGridInfoWindow(const std::string& id, const std::string& content, const std::string& subContent,
                                  bool show);
    void RemoveSingleGridInfoWindow(const std::string& id);
    void SetSingleGridInfoWindowOffset(const std::string& id, float offset);
    void SetSingleGridInfoWindowBaseDistance(const std::string& id, float baseDistance);

    // The click test: no listener, a hidden or missing frame, or a pick line
    // that misses the box declines; otherwise the listener gets the cell.
    bool ConsumeClick(const Vec3& screenPosition) override;

    void RemapReferences(const CloneMap& map) override;

protected:
    // Called once by the creation step, after the frame has been made.
    virtual void AfterParentInit() {}
    void OnCreated() override;
    void OnFirstFrame() override;

    // The live frame, or null.
    GridFrame* Frame() const;

private:
    // The live frame, or null after logging "gridFrame is null".
    GridFrame* FrameForSetter() const;
};

}  // namespace siteview
