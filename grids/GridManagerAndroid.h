// GridManagerAndroid: the grid registry as the host sees it.
//
// It adds one host command per grid operation, addressed to the scene object
// "GridManager"; each takes one text payload. Multi-field payloads are split
// at "^" and must have exactly the expected number of fields; single-field
// commands take the whole payload. A wrong field count logs the command's
// usage line; a vector, colour, integer triple or boolean that Help::Util
// refuses is logged there; either way nothing changes. A number that does not
// parse ends the command (PayloadError), logged by the dispatcher. Only
// DrawSingleGridAndroid answers, with the host's own time stamp.
//
// When it is created it installs its click listener (unless
// useDefaultDelegate is false), which reports picked cells to the host, and
// makes gridPlugin on the scene's host channel; on its first frame, after the
// registry's own step, it sends "ReturnOnGridManagerPerpared".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/CommandReceiver.h"
#include "engine/scene/Cloneable.h"
#include "grids/GridManager.h"
#include "grids/GridPlugin.h"

namespace siteview {

class GridManagerAndroid : public Cloneable<GridManagerAndroid, GridManager>, public CommandReceiver {
public:
    // Whether the facade installs its own click listener.
    bool useDefaultDelegate = true;
    // Made when the facade is created.
    std::optional<JavaProject::GridPlugin> gridPlugin;

    // timeStamp^x#y#z^r#g#b#a; answers ReturnDrawSingleGridAndroid.
    void DrawSingleGridAndroid(const std::string& payload);
    // The whole payload is the cell id.
    void RemoveSingleGridAndroid(const std::string& payload);
    // The payload is ignored.
    void RemoveAllSingleGridAndroid(const std::string& payload);
    // id^true|false
    void ShowSingleGridAndroid(const std::string& payload);
    // true|false
    void SetGridShowAndroid(const std::string& payload);
    // x#y#z, whole cells.
    void SetGridSizeAndroid(const std::string& payload);
    // x#y#z, world units.
    void SetGridUnitLengthAndroid(const std::string& payload);
    // r#g#b#a, the line colour.
    void SetColorAndroid(const std::string& payload);
    // x#y#z, the frame's origin.
    void SetOriginPosAndroid(const std::string& payload);
    // id^content^subContent^true|false
    void ShowInfoWindowAndroid(const std::string& payload);
    // The whole payload is the cell id.
    void RemoveInfoWindowAndroid(const std::string& payload);
    // id^offset, pixels.
    void SetSingleGridInfoWindowOffsetAndroid(const std::string& payload);
    // id^baseDistance, world units.
    void SetSingleGridInfoWindowBaseDistanceAndroid(const std::string& payload);

    bool ReceiveCommand(std::string_view method, const std::string& payload) override;

protected:
    void AfterParentInit() override;
    void OnFirstFrame() override;

private:
    void OnAndroidGridClick(const std::shared_ptr<GridInfo>& gridInfo);
};

}  // namespace siteview
