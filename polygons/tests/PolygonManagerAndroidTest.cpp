// PolygonManagerAndroid: the host commands from payload to registry, and the
// exact log lines of every refused payload.
#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "polygons/tests/PolygonRegistryScene.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;
using testing::PolygonRegistryScene;

// Sends polygon commands by name through a PolygonRegistryScene and compares the registry and the
// log with what each payload should cause. Accepted commands run one after another on a shared
// scene, so later checks build on earlier ones; each refused payload gets a fresh scene, and
// StateOf is compared before and after it. The log is cleared after setup wherever only the later
// lines matter. TWO_FLOORS describes b1 as two floors of height 3 over a 10 by 10 square at y 0.
constexpr const char* TWO_FLOORS = "b1^3^2^0#0#0^10#0#0^10#0#10^0#0#10";
// The fill of a floor that no command has coloured yet.
constexpr Color YELLOW{1, 0.92156863f, 0.015686275f, 1};

// What a command can change on building b1, for "nothing changed" checks.
struct BuildingState {
    size_t floors = 0;
    // These three lists hold one entry per floor, in the order of polygonSet, so a change to a
    // single floor shows up at its own index.
    std::vector<bool> active;
    std::vector<Color> fill;
    std::vector<Color> frame;
    Vec3 position;
    // A field added to this struct joins the comparison by itself, but StateOf must also fill it,
    // or it stays at its default on both sides and hides changes.
    bool operator==(const BuildingState&) const = default;
};

// Copies the values out of b1 so that they can be compared after a later command. A missing
// building gives the default state with 0 floors, which differs from that of the two-floor
// building, so an unwanted removal is noticed as well.
BuildingState StateOf(const PolygonRegistryScene& s) {
    BuildingState state;
    const BuildingPolygon* building = s.Building("b1");
    if (!building) return state;
    state.floors = building->polygonSet.size();
    state.position = building->Object().transform.Position();
    for (const auto& [floor, polygon] : building->polygonSet) {
        state.active.push_back(polygon->Object().ActiveSelf());
        state.fill.push_back(polygon->mat->color);
        state.frame.push_back(polygon->frameColor);
    }
    return state;
}

TEST(PolygonManagerAndroid, CreationNamesTheObjectForTheHost) {
    PolygonRegistryScene s;
    // The same name stands in front of the method in the "command failed" lines expected further
    // down.
    EXPECT_EQ(s.manager->Object().Name(), "PolygonManager");
    s.Send("AddPolygonAndroid", TWO_FLOORS);
    EXPECT_TRUE(s.manager->IsInstantiate("b1"));
}

TEST(PolygonManagerAndroid, AddPolygonBuildsTheFloorsOverTheOutlineInPayloadOrder) {
    PolygonRegistryScene s;
    s.Send("AddPolygonAndroid", TWO_FLOORS);
    ASSERT_EQ(s.Building("b1")->polygonSet.size(), 2u);
    const Polygon& upper = *s.Floor("b1", 1);
    EXPECT_EQ(upper.height, 3);
    // Floor 1 starts at 3 * 1 = 3, so each y of 0 becomes 3 while x, z and the order of the
    // corners stay as sent.
    EXPECT_EQ(upper.points, (std::vector<Vec3>{{0, 3, 0}, {10, 3, 0}, {10, 3, 10}, {0, 3, 10}}));
    EXPECT_EQ(s.RegistryLog(), (Lines{"I:AddPolygon:b1"}));

    // One or two points pass the facade; every floor then refuses them.
    s.log.Clear();
    s.Send("AddPolygonAndroid", "b2^3^2^0#0#0^1#0#0");
    // Two copies of the line, one for each of the two floors asked for; b2 itself is still added
    // and logged first.
    const Lines refusal(2, "I:CalcVerticesAndTriangles,points and mesh cann't be null,point count must larger than 2");
    Lines expected{"I:AddPolygon:b2"};
    expected.insert(expected.end(), refusal.begin(), refusal.end());
    EXPECT_EQ(s.log.Tagged(), expected);
}

TEST(PolygonManagerAndroid, CommandsReachTheRegistry) {
    PolygonRegistryScene s;
    s.Send("AddPolygonAndroid", TWO_FLOORS);
    s.log.Clear();

    s.Send("SetPolygonFloorColorAndroid", "b1^1^0.5#0.5#0.5#0.5");
    EXPECT_EQ(s.Floor("b1", 1)->mat->color, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(s.Floor("b1", 0)->mat->color, YELLOW);
    s.Send("SetPolygonFloorFrameColorAndroid", "b1^0^0#0#1#1");
    EXPECT_EQ(s.Floor("b1", 0)->frameColor, Color::Blue());
    // Red is the frame colour of a floor that has not been given one; only floor 0 was changed.
    EXPECT_EQ(s.Floor("b1", 1)->frameColor, Color::Red());

    s.Send("ShowFloorPolygonAndroid", "b1^0^false");
    EXPECT_FALSE(s.Floor("b1", 0)->Object().ActiveSelf());
    EXPECT_TRUE(s.Floor("b1", 1)->Object().ActiveSelf());
    // Showing the whole building also brings back floor 0, which was hidden on its own just
    // before.
    s.Send("ShowPolygonAndroid", "b1^true");
    EXPECT_TRUE(s.Floor("b1", 0)->Object().ActiveSelf());

    s.Send("SetPolygonColorAndroid", "b1^0#1#0#0.25");
    s.Send("SetPolygonFrameColorAndroid", "b1^1#1#1#1");
    // The building-wide commands replace the colours that were set on single floors above.
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(s.Floor("b1", f)->mat->color, Color(0, 1, 0, 0.25f)) << f;
        EXPECT_EQ(s.Floor("b1", f)->frameColor, Color::White()) << f;
    }

    s.Send("SetPolygonTranslateAndroid", "b1^100#0#-20");
    // The position was set on the building, and its floor reports it too.
    EXPECT_EQ(s.Floor("b1", 1)->Object().transform.Position(), Vec3(100, 0, -20));

    // Seven commands leave six lines, because ShowFloorPolygonAndroid logs nothing when it
    // succeeds. The per-floor colour commands log under the building-wide names and without the
    // floor number.
    EXPECT_EQ(s.log.Tagged(), (Lines{
                                  "I:SetPolygonColor:b1,RGBA(0.500, 0.500, 0.500, 0.500)",
                                  "I:SetPolygonFrameColor:b1,RGBA(0.000, 0.000, 1.000, 1.000)",
                                  "I:ShowPolygon:b1,True",
                                  "I:SetPolygonColor:b1,RGBA(0.000, 1.000, 0.000, 0.250)",
                                  "I:SetPolygonFrameColor:b1,RGBA(1.000, 1.000, 1.000, 1.000)",
                                  "I:TranslatePolygon:b1,(100.0, 0.0, -20.0)",
                              }));

    s.log.Clear();
    s.Send("AddPolygonAndroid", "b2^3^1^0#0#0^1#0#0^0#0#1");
    s.Send("RemovePolygonAndroid", "b1");
    // b1 is already gone, yet the logged id is the full "b1^extra", which shows that the payload
    // was not split.
    s.Send("RemovePolygonAndroid", "b1^extra");
    EXPECT_FALSE(s.manager->IsInstantiate("b1"));
    s.Send("RemoveAllAndroid", "anything at all");
    EXPECT_TRUE(s.manager->polygonTable.empty());
    // RemoveAll adds no line of its own, although b2 was still in the table.
    EXPECT_EQ(s.RegistryLog(), (Lines{"I:AddPolygon:b2", "I:RemovePolygon:b1",
                                      "I:Can't remove polygon,didn't find it,id:b1^extra"}));
}

TEST(PolygonManagerAndroid, RefusedPayloadsLogTheirLinesAndChangeNothing) {
    struct Case {
        const char* method;
        const char* payload;
        // The complete log expected, in order; any extra line fails the case.
        Lines log;
    };
    const std::string failed = "E:command failed:PolygonManager.";
    // A wrong field count gives only the usage line; a refused vector, colour or boolean adds the
    // offending text after it; a bad number gives the failure line with that text. Rows with two
    // faults fix the parsing order, as "b1^ground^maybe" names only ground. 3000000000 is a number
    // but exceeds a 32-bit int, so its message differs. The row with 1001 floors parses completely
    // and is refused by the registry itself.
    const std::vector<Case> cases{
        {"AddPolygonAndroid", "b9^3^2^0#0#0^10#0", {"E:AddPolygonAndroid,point must be x#y#z", "I:10#0"}},
        {"AddPolygonAndroid", "b9^3^2^0#0#0^1#0#0^x#0#0", {failed + "AddPolygonAndroid,not a number:x"}},
        {"AddPolygonAndroid", "b9^3^2", {"I:AddPolygonAndroid,must be id-height-floor-points[]"}},
        {"AddPolygonAndroid", "", {"I:AddPolygonAndroid,must be id-height-floor-points[]"}},
        {"AddPolygonAndroid", "b9^high^2^0#0#0", {failed + "AddPolygonAndroid,not a number:high"}},
        {"AddPolygonAndroid", "b9^3^2.5^0#0#0", {failed + "AddPolygonAndroid,not a number:2.5"}},
        {"AddPolygonAndroid", "b9^3^3000000000^0#0#0", {failed + "AddPolygonAndroid,does not fit the type:3000000000"}},
        {"AddPolygonAndroid", "b9^x^y^1#2", {failed + "AddPolygonAndroid,not a number:x"}},
        {"AddPolygonAndroid", "b9^3^1001^0#0#0^1#0#0^0#0#1", {"I:too many floors,refused:1001"}},
        {"ShowPolygonAndroid", "b1", {"I:ShowPolygonAndroid,id-show"}},
        {"ShowPolygonAndroid", "b1^false^", {"I:ShowPolygonAndroid,id-show"}},
        {"ShowPolygonAndroid", "b1^False", {"I:ShowPolygonAndroid,id-show", "I:False"}},
        {"SetPolygonTranslateAndroid", "b1", {"I:SetPolygonTranslateAndroid,should be \"id-x#y#z\""}},
        {"SetPolygonTranslateAndroid", "b1^1#2", {"E:SetPolygonTranslateAndroid,should be \"id-x#y#z\"", "I:1#2"}},
        {"SetPolygonTranslateAndroid", "b1^1#up#2", {failed + "SetPolygonTranslateAndroid,not a number:up"}},
        {"SetPolygonColorAndroid", "b1^1#0#0", {"E:SetPolygonColorAndroid,id-r#g#b#a", "I:1#0#0"}},
        {"SetPolygonColorAndroid", "b1", {"I:SetPolygonColorAndroid,id-r#g#b#a"}},
        {"SetPolygonFrameColorAndroid", "b1^1#0#0#1#0", {"E:SetPolygonFrameColorAndroid,id-r#g#b#a", "I:1#0#0#1#0"}},
        {"SetPolygonFrameColorAndroid", "b1^1^1#1#1#1", {"I:SetPolygonFrameColorAndroid,id-r#g#b#a"}},
        {"SetPolygonFloorColorAndroid", "b1^1", {"I:SetPolygonFloorColorAndroid,id-floor-r#g#b#a"}},
        {"SetPolygonFloorColorAndroid", "b1^1^1#1", {"E:SetPolygonFloorColorAndroid,id-floor-r#g#b#a", "I:1#1"}},
        {"SetPolygonFloorColorAndroid", "b1^top^1#1", {failed + "SetPolygonFloorColorAndroid,not a number:top"}},
        {"SetPolygonFloorFrameColorAndroid", "b1^0", {"I:SetPolygonFloorFrameColorAndroid,id-floor-r#g#b#a"}},
        {"SetPolygonFloorFrameColorAndroid", "b1^0^1#1#1",
         {"E:SetPolygonFloorFrameColorAndroid,id-floor-r#g#b#a", "I:1#1#1"}},
        {"SetPolygonFloorFrameColorAndroid", "b1^^1#1#1#1", {failed + "SetPolygonFloorFrameColorAndroid,not a number:"}},
        {"ShowFloorPolygonAndroid", "b1^0", {"I:ShowFloorPolygonAndroid,id-floor-show"}},
        {"ShowFloorPolygonAndroid", "b1^0^ false", {"I:ShowFloorPolygonAndroid,id-floor-show", "I: false"}},
        {"ShowFloorPolygonAndroid", "b1^ground^maybe", {failed + "ShowFloorPolygonAndroid,not a number:ground"}},
    };
    for (const Case& c : cases) {
        // A new scene per case keeps a command that wrongly changes something from disturbing the
        // cases after it.
        PolygonRegistryScene s;
        s.Send("AddPolygonAndroid", TWO_FLOORS);
        const BuildingState before = StateOf(s);
        s.log.Clear();
        s.Send(c.method, c.payload);
        EXPECT_EQ(s.log.Tagged(), c.log) << c.method << " " << c.payload;
        EXPECT_EQ(StateOf(s), before) << c.method << " " << c.payload;
        // StateOf sees only b1, so the table size is what would reveal a b9 added by mistake.
        EXPECT_EQ(s.manager->polygonTable.size(), 1u) << c.method << " " << c.payload;
    }
}

}  // namespace
}  // namespace siteview
