// PolygonManagerAndroid: payload checks and parsing for the polygon commands.
#include "polygons/PolygonManagerAndroid.h"

#include <optional>
#include <vector>

#include "bridge/Config.h"
#include "bridge/PayloadFields.h"
#include "bridge/Util.h"
#include "engine/log/Log.h"

namespace siteview {
namespace {

using Help::Util;

}  // namespace

// Turns the text payload of each polygon command into typed arguments and hands them to the
// registry operation inherited from PolygonManager. ReceiveCommand finds the handler by method
// name; the handler splits the payload, checks the field count, parses the fields from left to
// right and calls the registry last, so a payload refused on the way leaves the registry as it
// was. AddPolygonAndroid splits for itself because its number of points varies, while the handlers
// with a fixed layout go through Help::PayloadFields.
void PolygonManagerAndroid::AddPolygonAndroid(const std::string& payload) {
    const std::vector<std::string> fields = Util::Split(payload, Help::Config::ParamSeparatorSplit);
    // The minimum is id, height, floor count and one point, so "b9^3^2" with its three fields
    // stops here. It also keeps the unsigned size() - 3 below from wrapping. Fewer than three
    // points still pass; each floor refuses them later.
    if (fields.size() <= 3) {
        Log::Info("AddPolygonAndroid,must be id-height-floor-points[]");
        return;
    }
    // Both numbers are read before any point, so "b9^x^y^1#2" fails on x and its short point is
    // never looked at.
    const float floorHeight = Util::ParseFloat(fields[1]);
    const int floor = Util::ParseInt(fields[2]);
    std::vector<Vec3> points;
    points.reserve(fields.size() - 3);
    for (size_t i = 3; i < fields.size(); ++i) {
        const std::optional<Vec3> point = Util::StringToVector3(fields[i], "AddPolygonAndroid,point must be x#y#z");
        // One bad point drops the whole polygon: the points gathered so far are local and
        // AddPolygon has not run yet.
        if (!point) return;
        points.push_back(*point);
    }
    // The arguments change order here, points before height. The list is a non-const local because
    // AddPolygon may drop a closing duplicate from it.
    AddPolygon(fields[0], points, floorHeight, floor);
}

void PolygonManagerAndroid::ShowPolygonAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "ShowPolygonAndroid,id-show";
    // The count has to be exact: "b1^false^" splits into three fields, the last one empty, and is
    // refused.
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    // The optional keeps a refused text apart from a valid false; "False" with a capital is
    // refused and does not hide the building.
    if (const std::optional<bool> show = Util::StringToBool((*fields)[1], USAGE)) ShowPolygon((*fields)[0], *show);
}

void PolygonManagerAndroid::SetPolygonTranslateAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetPolygonTranslateAndroid,should be \"id-x#y#z\"";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    if (const std::optional<Vec3> position = Util::StringToVector3((*fields)[1], USAGE)) {
        SetPolygonTranslate((*fields)[0], *position);
    }
}

// A separator has no meaning here: "b1^extra" is looked up as one id and leaves b1 in place.
void PolygonManagerAndroid::RemovePolygonAndroid(const std::string& payload) { RemovePolygon(payload); }

// The unused parameter gives this handler the same signature as the others in the command table.
void PolygonManagerAndroid::RemoveAllAndroid(const std::string&) { RemoveAll(); }

void PolygonManagerAndroid::SetPolygonColorAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetPolygonColorAndroid,id-r#g#b#a";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    // All four components are required; "1#0#0" is refused, with no default alpha.
    if (const std::optional<Color> color = Util::StringToColor((*fields)[1], USAGE)) {
        SetPolygonColor((*fields)[0], *color);
    }
}

void PolygonManagerAndroid::SetPolygonFrameColorAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetPolygonFrameColorAndroid,id-r#g#b#a";
    const auto fields = Help::PayloadFields(payload, 2, USAGE);
    if (!fields) return;
    if (const std::optional<Color> color = Util::StringToColor((*fields)[1], USAGE)) {
        SetPolygonFrameColor((*fields)[0], *color);
    }
}

void PolygonManagerAndroid::SetPolygonFloorColorAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetPolygonFloorColorAndroid,id-floor-r#g#b#a";
    const auto fields = Help::PayloadFields(payload, 3, USAGE);
    if (!fields) return;
    // The floor is parsed before the colour, so "b1^top^1#1" fails on top and the short colour
    // goes unreported.
    const int floor = Util::ParseInt((*fields)[1]);
    if (const std::optional<Color> color = Util::StringToColor((*fields)[2], USAGE)) {
        // The floor number is passed on without a range check; a number that has no floor leaves
        // every floor's colour alone.
        SetPolygonFloorColor((*fields)[0], floor, *color);
    }
}

void PolygonManagerAndroid::SetPolygonFloorFrameColorAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "SetPolygonFloorFrameColorAndroid,id-floor-r#g#b#a";
    const auto fields = Help::PayloadFields(payload, 3, USAGE);
    if (!fields) return;
    const int floor = Util::ParseInt((*fields)[1]);
    if (const std::optional<Color> color = Util::StringToColor((*fields)[2], USAGE)) {
        SetPolygonFloorFrameColor((*fields)[0], floor, *color);
    }
}

void PolygonManagerAndroid::ShowFloorPolygonAndroid(const std::string& payload) {
    static constexpr const char* USAGE = "ShowFloorPolygonAndroid,id-floor-show";
    const auto fields = Help::PayloadFields(payload, 3, USAGE);
    if (!fields) return;
    const int floor = Util::ParseInt((*fields)[1]);
    if (const std::optional<bool> show = Util::StringToBool((*fields)[2], USAGE)) {
        ShowFloorPolygon((*fields)[0], floor, *show);
    }
}

bool PolygonManagerAndroid::ReceiveCommand(std::string_view method, const std::string& payload) {
    // Built once, on the first call, and shared by all instances, since the entries are member
    // pointers applied to *this. A new handler is reachable by name only after it gets an entry
    // here.
    static const CommandTable<PolygonManagerAndroid> commands{
        {"AddPolygonAndroid", &PolygonManagerAndroid::AddPolygonAndroid},
        {"ShowPolygonAndroid", &PolygonManagerAndroid::ShowPolygonAndroid},
        {"SetPolygonTranslateAndroid", &PolygonManagerAndroid::SetPolygonTranslateAndroid},
        {"RemovePolygonAndroid", &PolygonManagerAndroid::RemovePolygonAndroid},
        {"RemoveAllAndroid", &PolygonManagerAndroid::RemoveAllAndroid},
        {"SetPolygonColorAndroid", &PolygonManagerAndroid::SetPolygonColorAndroid},
        {"SetPolygonFrameColorAndroid", &PolygonManagerAndroid::SetPolygonFrameColorAndroid},
        {"SetPolygonFloorColorAndroid", &PolygonManagerAndroid::SetPolygonFloorColorAndroid},
        {"SetPolygonFloorFrameColorAndroid", &PolygonManagerAndroid::SetPolygonFloorFrameColorAndroid},
        {"ShowFloorPolygonAndroid", &PolygonManagerAndroid::ShowFloorPolygonAndroid},
    };
    return commands.Invoke(*this, method, payload);
}

}  // namespace siteview
