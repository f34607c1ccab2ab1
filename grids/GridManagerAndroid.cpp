// GridManagerAndroid: payload checks and parsing for the grid commands, and
// the host wiring.
#include "grids/GridManagerAndroid.h"

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/Config.h"
#include "bridge/PayloadFields.h"
#include "bridge/HostChannel.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "grids/GridInfo.h"

namespace siteview {

using Help::Util;

// Turns text commands from the host into calls on the grid registry and sends cell events back
// through gridPlugin. ReceiveCommand looks the method name up in a table and runs the matching
// handler, which checks its payload completely before it calls the base class, so a refused
// payload leaves the registry as it was. Setup runs first: it installs the click handler and makes
// gridPlugin, which the first-frame notice, click reports and draw answers all need. The click
// handler captures this, so it must not be called once the facade is gone.
void GridManagerAndroid::AfterParentInit() {
    if (useDefaultDelegate) {
        onGridClickHandler = [this](const std::shared_ptr<GridInfo>& gridInfo) { OnAndroidGridClick(gridInfo); };
    }
    gridPlugin.emplace(GetScene().GetServices().Find<HostChannel>());
}

void GridManagerAndroid::OnFirstFrame() {
    // The registry's own first-frame step comes first, because the host may start sending commands
    // as soon as it gets the notice.
    GridManager::OnFirstFrame();
    if (gridPlugin) gridPlugin->ReturnOnGridManagerPerpared();
}

void GridManagerAndroid::OnAndroidGridClick(const std::shared_ptr<GridInfo>& gridInfo) {
    // A click without a cell record is dropped here, since the plugin takes the record by
    // reference.
    if (gridPlugin && gridInfo) gridPlugin->ReturnOnGridClickAndroid(*gridInfo);
}

void GridManagerAndroid::DrawSingleGridAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "DrawGridAndroid,error paramter,must be \"timeStamp-x#y#z-r#g#b#a\"";
    const auto fields = Help::PayloadFields(payload, 3, USAGE, LogLevel::Info);
    if (!fields) return;
    // The time stamp is parsed before anything is drawn, so a bad one ends the command with no
    // cell left behind. It is only handed back: "17^1#0#2^1#0#0#1" draws one red cell and answers
    // with 17.
    const int64_t timeStamp = Util::ParseInt64((*fields)[0]);
    // Both are examined, so a payload wrong in both logs two complaints.
    const std::optional<Vec3> position = Util::StringToVector3((*fields)[1], USAGE);
    const std::optional<Color> color = Util::StringToColor((*fields)[2], USAGE);
    if (!position || !color) return;
    const std::shared_ptr<GridInfo> cell = DrawSingleGrid(*position, *color);
    // No cell only when the registry has no frame.
    if (cell && gridPlugin) gridPlugin->ReturnDrawSingleGridAndroid(timeStamp, *cell);
}

void GridManagerAndroid::RemoveSingleGridAndroid(const std::string& payload) { RemoveSingleGrid(payload); }

// The unused parameter stays because every handler in the command table shares one signature.
void GridManagerAndroid::RemoveAllSingleGridAndroid(const std::string&) { RemoveAllSingleGrid(); }

void GridManagerAndroid::ShowSingleGridAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "ShowSingleGridAndroid,must be \"id-true or false\"";
    const auto fields = Help::PayloadFields(payload, 2, USAGE, LogLevel::Info);
    if (!fields) return;
    // The id field is passed on as text, so "1,0,2^false" hides cell "1,0,2". The boolean is
    // checked first, and a refused one leaves the cell's visibility alone.
    if (const std::optional<bool> show = Util::StringToBool((*fields)[1], USAGE)) ShowSingleGrid((*fields)[0], *show);
}

void GridManagerAndroid::SetGridShowAndroid(const std::string& payload) {
    // The condition tests whether a value was parsed, not the value itself: "false" enters the
    // block and hides the grid, while an unreadable word skips it.
    if (const std::optional<bool> show =
            Util::StringToBool(payload, "SetGridShow,error boolStr,should be \"true\" or \"false\"")) {
        SetGridShow(*show);
    }
}

void GridManagerAndroid::SetGridSizeAndroid(const std::string& payload) {
    // The count of 3 passed here is what makes the three index reads below valid; change them
    // together.
    if (const auto size = Util::StringToInt(payload, 3, "SetGridSizeAndroid,error sizeStr")) {
        SetGridSize((*size)[0], (*size)[1], (*size)[2]);
    }
}

void GridManagerAndroid::SetGridUnitLengthAndroid(const std::string& payload) {
    if (const std::optional<Vec3> length = Util::StringToVector3(payload, "SetGridUnitLengthAndroid,error lengthStr")) {
        SetGridUnitLength(*length);
    }
}

void GridManagerAndroid::SetColorAndroid(const std::string& payload) {
    if (const std::optional<Color> color = Util::StringToColor(payload, "SetColorAndroid,error colorStr")) {
        SetColor(*color);
    }
}

void GridManagerAndroid::SetOriginPosAndroid(const std::string& payload) {
    if (const std::optional<Vec3> origin = Util::StringToVector3(payload, "SetOriginPosAndroid,error posStr")) {
        SetOriginPos(*origin);
    }
}

void GridManagerAndroid::ShowInfoWindowAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "ShowInfoWindowAndroid,should be \"id-content-subContent-show\"";
    // The field count must match exactly, so a "^" inside the content or subContent makes a fifth
    // field and the whole command is refused.
    const auto fields = Help::PayloadFields(payload, 4, USAGE, LogLevel::Error);
    if (!fields) return;
    if (const std::optional<bool> show = Util::StringToBool((*fields)[3], USAGE)) {
        ShowSingleGridInfoWindow((*fields)[0], (*fields)[1], (*fields)[2], *show);
    }
}

void GridManagerAndroid::RemoveInfoWindowAndroid(const std::string& payload) { RemoveSingleGridInfoWindow(payload); }

void GridManagerAndroid::SetSingleGridInfoWindowOffsetAndroid(const std::string& payload) {
    const auto fields =
        Help::PayloadFields(payload, 2, "SetSingleGridInfoWindowOffsetAndroid,should be \"id-offset\"", LogLevel::Error);
    if (!fields) return;
    // ParseFloat runs before the setter is entered, so a bad number ends the command with the old
    // offset still in force.
    SetSingleGridInfoWindowOffset((*fields)[0], Util::ParseFloat((*fields)[1]));
}

void GridManagerAndroid::SetSingleGridInfoWindowBaseDistanceAndroid(const std::string& payload) {
    const auto fields = Help::PayloadFields(payload, 2, "SetSingleGridInfoWindowBaseDistanceAndroid,should be \"id-baseDistance\"", LogLevel::Error);
    if (!fields) return;
    SetSingleGridInfoWindowBaseDistance((*fields)[0], Util::ParseFloat((*fields)[1]));
}

bool GridManagerAndroid::ReceiveCommand(std::string_view method, const std::string& payload) {
    // Built on the first call and shared by all instances; the handlers are member pointers, so
    // Invoke needs *this to know which facade to act on. A new command needs an entry here as well
    // as its method.
    static const CommandTable<GridManagerAndroid> commands{
        {"DrawSingleGridAndroid", &GridManagerAndroid::DrawSingleGridAndroid},
        {"RemoveSingleGridAndroid", &GridManagerAndroid::RemoveSingleGridAndroid},
        {"RemoveAllSingleGridAndroid", &GridManagerAndroid::RemoveAllSingleGridAndroid},
        {"ShowSingleGridAndroid", &GridManagerAndroid::ShowSingleGridAndroid},
        {"SetGridShowAndroid", &GridManagerAndroid::SetGridShowAndroid},
        {"SetGridSizeAndroid", &GridManagerAndroid::SetGridSizeAndroid},
        {"SetGridUnitLengthAndroid", &GridManagerAndroid::SetGridUnitLengthAndroid},
        {"SetColorAndroid", &GridManagerAndroid::SetColorAndroid},
        {"SetOriginPosAndroid", &GridManagerAndroid::SetOriginPosAndroid},
        {"ShowInfoWindowAndroid", &GridManagerAndroid::ShowInfoWindowAndroid},
        {"RemoveInfoWindowAndroid", &GridManagerAndroid::RemoveInfoWindowAndroid},
        {"SetSingleGridInfoWindowOffsetAndroid", &GridManagerAndroid::SetSingleGridInfoWindowOffsetAndroid},
        {"SetSingleGridInfoWindowBaseDistanceAndroid",
         &GridManagerAndroid::SetSingleGridInfoWindowBaseDistanceAndroid},
    };
    return commands.Invoke(*this, method, payload);
}

}  // namespace siteview
