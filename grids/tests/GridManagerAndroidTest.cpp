// GridManagerAndroid: the host wiring, every command from payload to
// registry, the answers, and the exact log lines of every refused payload.
#include <gtest/gtest.h>

#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "grids/GridInfo.h"
#include "grids/tests/GridScene.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;
using testing::GridScene;

// The class part of every expected call here, and the name the plugin's host object must report.
// HostCall values are compared whole, so a difference in any character fails the tests that expect
// a call.
constexpr const char* GRID_PLUGIN = "com.corvellan.scenebridge.GridPlugin";
constexpr Vec3 CENTRE{testing::SCREEN_CENTRE_X, testing::SCREEN_CENTRE_Y, 0};
// The tests compare log lines for exact equality, so this text has to match the logged one letter
// for letter, spelling included.
constexpr const char* DRAW_USAGE = "DrawGridAndroid,error paramter,must be \"timeStamp-x#y#z-r#g#b#a\"";

// Builds the value that a recorded host call is compared with. Leaving out the arguments stands
// for a call made with NoArguments, as the first-frame announcement is.
HostCall Call(const std::string& method, HostArguments arguments = NoArguments{}) {
    return {GRID_PLUGIN, method, std::move(arguments)};
}

// The time stamp is a 64-bit integer so that the whole int64_t range can be expected back; the
// test below sends both of its ends.
HostCall DrawAnswer(int64_t timeStamp, const std::string& cell) {
    return Call("ReturnDrawSingleGridAndroid", NumberAndTextArguments{timeStamp, cell});
}

// The name is set to something else first, so finding "GridManager" later proves that the first
// frame assigns it.
TEST(GridManagerAndroid, FirstFrameAnnouncesTheNamedRegistryWithTheFrameHidden) {
    GridScene s;
    s.manager->Object().SetName("not yet");
    std::vector<std::string> seen;
    // The observer notes the state at the moment of the call. Looking at the scene after RunFrame
    // could not tell whether the naming and hiding came before the announcement or after it.
    s.channel.SetObserver([&](const HostCall&) {
        seen.push_back(s.manager->Object().Name() + (s.Frame().Object().ActiveSelf() ? ",shown" : ",hidden"));
    });
    EXPECT_EQ(s.channel.Calls(), std::vector<HostCall>{}) << "nothing before the first frame";
    s.RunFrame();
    // A second frame, because one frame alone could not show that the announcement is sent just
    // once.
    s.RunFrame();
    EXPECT_EQ(s.channel.Calls(), std::vector<HostCall>{Call("ReturnOnGridManagerPerpared")});
    EXPECT_EQ(seen, Lines{"GridManager,hidden"});
}

// The plugin link and the click listener are separate: without the default delegate the plugin
// still exists, but no handler is set.
TEST(GridManagerAndroid, ListenerIsInstalledOnlyWithTheDefaultDelegate) {
    GridScene wired;
    EXPECT_TRUE(wired.manager->onGridClickHandler);
    EXPECT_EQ(wired.manager->gridPlugin->gridPluginJO.ClassName(), GRID_PLUGIN);

    GridScene unwired(GridScene::Options{.useDefaultDelegate = false});
    EXPECT_FALSE(unwired.manager->onGridClickHandler);
    ASSERT_TRUE(unwired.manager->gridPlugin) << "the host link is made all the same";
    unwired.ShowTenByOneByTen();
    // The same tap on the same scene is taken in the next test, so the missing handler is what
    // makes this one return false.
    EXPECT_FALSE(unwired.manager->ConsumeClick(CENTRE));
    EXPECT_EQ(unwired.channel.Calls(), std::vector<HostCall>{});
}

// The tap goes through the pick, the click handler and the plugin to the host. In the answer the
// id 3,0,7 comes first, and 3.5#0.5#7.5 is the cell's centre: each index plus half a unit length
// of 1, from an origin of 0.
TEST(GridManagerAndroid, TapOnTheShownFrameSendsThePickedCell) {
    GridScene s;
    s.ShowTenByOneByTen();
    EXPECT_TRUE(s.manager->ConsumeClick(CENTRE));
    EXPECT_EQ(s.channel.Calls(),
              std::vector<HostCall>{Call("ReturnOnGridClickAndroid",
                                         TextArgument{"3,0,7^0#0#0^1#1#1^3#0#7^3.5#0.5#7.5^3.5#0.5#7.5"})});
    EXPECT_EQ(s.log.Tagged(), Lines{});
}

// The stamp comes back as a number, whatever its form in the payload: the second has a leading
// space and the lowest int64_t, the third a plus sign and the highest. The second position lies
// outside the 10 x 1 x 10 frame and is clamped: x 25 becomes 9 and z -3 becomes 0, giving 9,0,0.
TEST(GridManagerAndroid, DrawSingleGridAnswersWithTheHostsTimeStampAndTheCell) {
    GridScene s;
    s.ShowTenByOneByTen();
    s.Send("DrawSingleGridAndroid", "42^3.5#0.5#7.2^1#0#0#0.5");
    s.Send("DrawSingleGridAndroid", " -9223372036854775808 ^25#0.5#-3^0#1#0#1");
    s.Send("DrawSingleGridAndroid", "+9223372036854775807^3.5#0.5#7.9^0#0#1#1");
    EXPECT_EQ(s.channel.Calls(),
              (std::vector<HostCall>{DrawAnswer(42, "3,0,7^0#0#0^1#1#1^3#0#7^3.5#0.5#7.5^3.5#0.5#7.5"),
                                     DrawAnswer(INT64_MIN, "9,0,0^0#0#0^1#1#1^9#0#0^9.5#0.5#0.5^9.5#0.5#0.5"),
                                     DrawAnswer(INT64_MAX, "3,0,7^0#0#0^1#1#1^3#0#7^3.5#0.5#7.5^3.5#0.5#7.5")}));
    ASSERT_TRUE(s.Cell("3,0,7"));
    // The first and third commands both fall in cell 3,0,7, as z 7.2 and 7.9 round down to 7. The
    // later one recolours the cell, so blue replaces the half-transparent red.
    EXPECT_EQ(s.Cell("3,0,7")->Object().GetComponent<MeshRenderer>()->sharedMaterials[0]->color,
              Color(0, 0, 1, 1));
    EXPECT_TRUE(s.Cell("9,0,0"));
    EXPECT_EQ(s.log.Tagged(), Lines{});
}

// The answer reports the cell that was looked up, not whether an object was made for it. A host
// that gets an answer therefore can't conclude that the cell is visible.
TEST(GridManagerAndroid, DrawSingleGridAnswersEvenWhenNothingCouldBeDrawn) {
    GridScene s(GridScene::Options{.withSingleGridTemplate = false});
    s.Send("DrawSingleGridAndroid", "7^0.5#0.5#0.5^1#1#1#1");
    EXPECT_EQ(s.channel.Calls(),
              std::vector<HostCall>{DrawAnswer(7, "0,0,0^0#0#0^1#1#1^0#0#0^0.5#0.5#0.5^0.5#0.5#0.5")});
}

struct RefusalCase {
    const char* method;
    const char* payload;
    // The expected lines in the order they are logged, each led by its level: "I:" or "E:".
    Lines log;
};

// Each payload is sent to a scene that has something to lose: a drawn cell with an info window.
// Afterwards the log must match exactly, the host must have heard nothing and the checked state
// must be as before.
TEST(GridManagerAndroid, RefusedPayloadsLogTheirLinesAndChangeNothing) {
    // The usage texts are std::string because the table joins them to "I:" and "E:" with +, which
    // doesn't work on two plain character pointers.
    const std::string drawUsage = DRAW_USAGE;
    const std::string showUsage = "ShowSingleGridAndroid,must be \"id-true or false\"";
    const std::string windowUsage = "ShowInfoWindowAndroid,should be \"id-content-subContent-show\"";
    // A wrong number of "^" fields logs the usage alone, and a trailing "^" counts as one more
    // field. A part with the wrong number of "#" values is logged after the usage; with both
    // position and colour wrong, both are reported, so the first doesn't end the parsing.
    // Unreadable or oversized numbers end the command with one "command failed" line. Booleans are
    // case-sensitive: "True" and "False" are refused.
    const RefusalCase cases[] = {
        {"DrawSingleGridAndroid", "17^1#1#1", {"I:" + drawUsage}},
        {"DrawSingleGridAndroid", "17^1#1#1^1#0#0#1^", {"I:" + drawUsage}},
        {"DrawSingleGridAndroid", "17^3.5#0.5^1#0#0#1", {"E:" + drawUsage, "I:3.5#0.5"}},
        {"DrawSingleGridAndroid", "17^3.5#0.5^1#0#0", {"E:" + drawUsage, "I:3.5#0.5", "E:" + drawUsage, "I:1#0#0"}},
        {"DrawSingleGridAndroid", "abc^1#1#1^1#0#0#1",
         {"E:command failed:GridManager.DrawSingleGridAndroid,not a number:abc"}},
        {"DrawSingleGridAndroid", "1.5^1#1#1^1#0#0#1",
         {"E:command failed:GridManager.DrawSingleGridAndroid,not a number:1.5"}},
        {"DrawSingleGridAndroid", "+-1^1#1#1^1#0#0#1",
         {"E:command failed:GridManager.DrawSingleGridAndroid,not a number:+-1"}},
        {"DrawSingleGridAndroid", "9223372036854775808^1#1#1^1#0#0#1",
         {"E:command failed:GridManager.DrawSingleGridAndroid,does not fit the type:9223372036854775808"}},
        {"DrawSingleGridAndroid", "1^1#x#1^1#0#0#1", {"E:command failed:GridManager.DrawSingleGridAndroid,not a number:x"}},
        {"ShowSingleGridAndroid", "0,0,0", {"I:" + showUsage}},
        {"ShowSingleGridAndroid", "0,0,0^False", {"I:" + showUsage, "I:False"}},
        {"SetGridShowAndroid", "True", {"I:SetGridShow,error boolStr,should be \"true\" or \"false\"", "I:True"}},
        {"SetGridSizeAndroid", "10#1", {"I:SetGridSizeAndroid,error sizeStr", "I:10#1"}},
        {"SetGridSizeAndroid", "10#1#1.5", {"E:command failed:GridManager.SetGridSizeAndroid,not a number:1.5"}},
        {"SetGridUnitLengthAndroid", "1#2#3#", {"E:SetGridUnitLengthAndroid,error lengthStr", "I:1#2#3#"}},
        {"SetColorAndroid", "1#0#0", {"E:SetColorAndroid,error colorStr", "I:1#0#0"}},
        {"SetOriginPosAndroid", "", {"E:SetOriginPosAndroid,error posStr", "I:"}},
        {"ShowInfoWindowAndroid", "0,0,0^Room^true", {"E:" + windowUsage}},
        {"ShowInfoWindowAndroid", "0,0,0^A^B^C^true", {"E:" + windowUsage}},
        {"ShowInfoWindowAndroid", "0,0,0^Room^^yes", {"I:" + windowUsage, "I:yes"}},
        {"SetSingleGridInfoWindowOffsetAndroid", "0,0,0",
         {"E:SetSingleGridInfoWindowOffsetAndroid,should be \"id-offset\""}},
        {"SetSingleGridInfoWindowOffsetAndroid", "0,0,0^far",
         {"E:command failed:GridManager.SetSingleGridInfoWindowOffsetAndroid,not a number:far"}},
        {"SetSingleGridInfoWindowBaseDistanceAndroid", "0,0,0^1^2",
         {"E:SetSingleGridInfoWindowBaseDistanceAndroid,should be \"id-baseDistance\""}},
    };
    for (const RefusalCase& c : cases) {
        // A new scene for each payload, so no case can pass or fail on what an earlier one left
        // behind.
        GridScene s;
        // The first frame hides the grid frame and sends its announcement. Run here, both are done
        // before the state is recorded and the channel is cleared.
        s.RunFrame();
        // Draws cell 0,0,0, the id used by the cell payloads in the table. Without it they would
        // name an unknown cell, and unchanged state would prove little.
        s.Send("DrawSingleGridAndroid", "1^0.5#0.5#0.5^1#1#1#1");
        s.Send("ShowInfoWindowAndroid", "0,0,0^x^^true");
        // The setup has made host calls of its own, the announcement and the answer to the draw,
        // so both records are emptied before the payload under test.
        s.log.Clear();
        s.channel.Clear();
        const GridFrame& frame = s.Frame();
        // Copies, unlike the frame reference above: they keep the values from before the command
        // to compare with the live ones after it.
        const Vec3 size = frame.Size();
        const Vec3 unitLength = frame.UnitLength();
        const Vec3 origin = frame.OriginPos();
        const Color color = frame.color;
        // Dereferenced without a check, which relies on the two setup commands having made both
        // the cell and its window.
        CodeInfoWindow& window = *s.Cell("0,0,0")->InfoWindow();

        s.Send(c.method, c.payload);
        EXPECT_EQ(s.log.Tagged(), c.log) << c.method << " " << c.payload;
        EXPECT_EQ(s.channel.Calls(), std::vector<HostCall>{}) << c.payload;
        EXPECT_EQ(frame.singleGridTable.size(), 1u) << c.payload;
        EXPECT_FALSE(frame.Object().ActiveSelf()) << c.payload;
        EXPECT_TRUE(s.Cell("0,0,0")->Object().ActiveSelf()) << c.payload;
        EXPECT_EQ(frame.Size(), size) << c.payload;
        EXPECT_EQ(frame.UnitLength(), unitLength) << c.payload;
        EXPECT_EQ(frame.OriginPos(), origin) << c.payload;
        EXPECT_EQ(frame.color, color) << c.payload;
        EXPECT_EQ(window.content->GetText(), "x") << c.payload;
        // 40 and 100 are what the window has when no command has set its offset or distance.
        EXPECT_EQ(window.BaseOffset(), 40) << c.payload;
        EXPECT_EQ(window.BaseDistance(), 100) << c.payload;
    }
}

TEST(GridManagerAndroid, GridCommandsReachTheFrame) {
    GridScene s;
    s.RunFrame();
    s.Send("SetGridSizeAndroid", "10#1#10");
    s.Send("SetGridUnitLengthAndroid", "2#0.5#2");
    s.Send("SetColorAndroid", "0.2#0.4#0.6#1");
    // The comma in "1,000.5" is accepted as a group separator, so z becomes 1000.5 and the part
    // still counts as one value.
    s.Send("SetOriginPosAndroid", "-5#0#1,000.5");
    s.Send("SetGridShowAndroid", "true");
    EXPECT_EQ(s.Frame().Size(), Vec3(10, 1, 10));
    EXPECT_EQ(s.Frame().UnitLength(), Vec3(2, 0.5f, 2));
    EXPECT_EQ(s.Frame().color, Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(s.Frame().OriginPos(), Vec3(-5, 0, 1000.5f));
    EXPECT_TRUE(s.Frame().Object().ActiveSelf());
    // Size, unit length and visibility are logged, while colour and origin are set silently.
    // Vectors are printed with one decimal, and the flag as "True" although the payload says
    // "true".
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:set size:(10.0, 1.0, 10.0)", "I:set unit length:(2.0, 0.5, 2.0)",
                                     "I:changeGridShow:True"}));
    s.Send("SetGridShowAndroid", "false");
    EXPECT_FALSE(s.Frame().Object().ActiveSelf());
}

TEST(GridManagerAndroid, CellCommandsReachTheDrawnCell) {
    GridScene s;
    s.ShowTenByOneByTen();
    s.Send("DrawSingleGridAndroid", "1^3.5#0.5#7.2^1#0#0#0.5");
    // The third field, the sub-content, is empty here. The window then shows the content "Room"
    // and has the type with a title.
    s.Send("ShowInfoWindowAndroid", "3,0,7^Room^^true");
    CodeInfoWindow* window = s.Cell("3,0,7")->InfoWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->Object().ActiveSelf());
    EXPECT_EQ(window->content->GetText(), "Room");
    EXPECT_EQ(window->type, CodeInfoWindow::TYPE_WITH_TITLE);
    // Blanks around the number are allowed, so " 12.5 " is read as 12.5.
    s.Send("SetSingleGridInfoWindowOffsetAndroid", "3,0,7^ 12.5 ");
    s.Send("SetSingleGridInfoWindowBaseDistanceAndroid", "3,0,7^250");
    EXPECT_EQ(window->BaseOffset(), 12.5f);
    EXPECT_EQ(window->BaseDistance(), 250);
    s.Send("RemoveInfoWindowAndroid", "3,0,7");
    EXPECT_TRUE(window->Object().IsDestroyed());

    s.Send("ShowSingleGridAndroid", "3,0,7^false");
    EXPECT_FALSE(s.Cell("3,0,7")->Object().ActiveSelf());
    s.Send("ShowSingleGridAndroid", "3,0,7^true");
    EXPECT_TRUE(s.Cell("3,0,7")->Object().ActiveSelf());

    // Commands on a cell that is not drawn: silence for the windows.
    s.log.Clear();
    // Cell 1,1,1 was never drawn, and a frame one cell high has no such cell. The three window
    // commands neither log nor create anything for it.
    s.Send("ShowInfoWindowAndroid", "1,1,1^Room^^true");
    s.Send("SetSingleGridInfoWindowOffsetAndroid", "1,1,1^5");
    s.Send("RemoveInfoWindowAndroid", "1,1,1");
    EXPECT_EQ(s.log.Tagged(), Lines{});

    // The second removal finds nothing. Its log line ends in the literal word "id", not in the id
    // that was sent.
    s.Send("RemoveSingleGridAndroid", "3,0,7");
    s.Send("RemoveSingleGridAndroid", "3,0,7");
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:destory single grid:3,0,7", "I:didn't find grid:id"}));

    s.Send("DrawSingleGridAndroid", "2^0.5#0.5#0.5^1#0#0#0.5");
    s.Send("DrawSingleGridAndroid", "3^1.5#0.5#0.5^1#0#0#0.5");
    s.log.Clear();
    // The payload plays no part in this command: any text removes every drawn cell, with one log
    // line for each.
    s.Send("RemoveAllSingleGridAndroid", "anything");
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:destory single grid:0,0,0", "I:destory single grid:1,0,0"}));
    EXPECT_TRUE(s.Frame().singleGridTable.empty());
}

}  // namespace
}  // namespace siteview
