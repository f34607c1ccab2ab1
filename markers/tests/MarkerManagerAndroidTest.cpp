// MarkerManagerAndroid: each command's payload checks and their log lines,
// the commands' effects, the ready notice and the click callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "markers/CircleMarker.h"
#include "markers/CodeInfoWindow.h"
#include "markers/tests/MarkerFixture.h"

namespace siteview {
namespace {

using testing::MarkerFixture;

// Sends text commands through the dispatcher as a host would and checks what comes of them in the
// registry, the log and the recorded host calls. Fields of a payload are parted by "^" and the
// numbers within a field by "#". Most of the tests clear the log or the channel after setting up,
// so that what they compare comes from the step under test alone. Picks need a frame first,
// because a marker's place on the screen is worked out there.
const std::string MARKER_PLUGIN = "com.corvellan.scenebridge.MarkerPlugin";

// One refused command with the exact log lines it must leave, in order; a further line fails the
// case as much as a missing one.
struct RefusalCase {
    const char* method;
    const char* payload;
    std::vector<std::string> log;
};

// Each case gets a scene of its own with one marker and an open window, sends one bad payload and
// then looks for side effects on that marker and for a marker that should not have been added.
TEST(MarkerManagerAndroid, RefusedPayloadsLogTheirUsageAndChangeNothing) {
    const std::string color = "\"id-innerColor-outerColor-ratio\"";
    // A wrong number of "^" fields gives the usage line alone. A field that splits badly is also
    // repeated on a line of its own, so "1#1#1" and "0#0#1" as two three-part colours give four
    // lines. Text that is no number ends the command, and the failure is logged with the command's
    // name. "TRUE" is refused because the flag is case-sensitive.
    const std::vector<RefusalCase> cases = {
        {"AddMarkerAndroid", "m9", {"E:AddMarkerAndroid,should be \"id-path\""}},
        {"AddMarkerAndroid", "m9^/a^b.png", {"E:AddMarkerAndroid,should be \"id-path\""}},
        {"AddMarkerByColorAndroid", "m9^1#1#1#1^0#0#1#1", {"E:AddMarkerByColorAndroid,should be " + color}},
        {"AddMarkerByColorAndroid",
         "m9^1#1#1^0#0#1#1^0.5",
         {"E:AddMarkerByColorAndroid,should be " + color, "I:1#1#1"}},
        {"AddMarkerByColorAndroid",
         "m9^1#1#1^0#0#1^0.5",
         {"E:AddMarkerByColorAndroid,should be " + color, "I:1#1#1", "E:AddMarkerByColorAndroid,should be " + color,
          "I:0#0#1"}},
        {"AddMarkerByColorAndroid",
         "m9^1#1#1^0#0#1#1^x",
         {"E:command failed:MarkerManager.AddMarkerByColorAndroid,not a number:x"}},
        {"SetMarkerColorAndroid", "m1", {"E:SetMarkerColorAndroid,should be " + color}},
        {"SetMarkerColorAndroid",
         "m1^1#1#1#1^0#0#1#1#1^0.5",
         {"E:SetMarkerColorAndroid,should be " + color, "I:0#0#1#1#1"}},
        {"SetPositionAndroid", "m1", {"I:SetPositionAndroid,should be \"id-x#y#z\""}},
        {"SetPositionAndroid", "m1^1#2", {"E:SetPositionAndroid,should be \"id-x#y#z\"", "I:1#2"}},
        {"SetPositionAndroid", "m1^1#x#3", {"E:command failed:MarkerManager.SetPositionAndroid,not a number:x"}},
        {"SetSizeAndroid", "m1^10", {"I:SetSizeAndroid,should be \"id-width#height\"", "I:10"}},
        {"SetSizeAndroid", "m1^10^20", {"I:SetSizeAndroid,should be \"id-width#height\""}},
        {"SetPathAndroid", "m1", {"E:SetPathAndroid,should be \"id-path\""}},
        {"ShowMarkerAndroid", "m1^yes", {"I:ShowMarkerAndroid,should be \"id-show\"", "I:yes"}},
        {"ShowMarkerAndroid", "m1", {"E:ShowMarkerAndroid,should be \"id-show\""}},
        {"ShowInfoWindowAndroid", "m1^a^b", {"E:ShowInfoWindowAndroid,should be \"id-content-subContent-show\""}},
        {"ShowInfoWindowAndroid",
         "m1^a^b^TRUE",
         {"I:ShowInfoWindowAndroid,should be \"id-content-subContent-show\"", "I:TRUE"}},
        {"SetMarkerInfoWindowOffsetAndroid", "m1", {"E:SetMarkerInfoWindowOffsetAndroid,should be \"id-offset\""}},
        {"SetMarkerInfoWindowOffsetAndroid",
         "m1^high",
         {"E:command failed:MarkerManager.SetMarkerInfoWindowOffsetAndroid,not a number:high"}},
        {"SetMarkerInfoWindowBaseDistanceAndroid",
         "m1^1^2",
         {"E:SetMarkerInfoWindowBaseDistanceAndroid,should be \"id-baseDistance\""}},
        {"SetMarkerValidClickRadiusScaleAndroid",
         "m1",
         {"E:SetMarkerValidClickRadiusScaleAndroid,should be \"id-scale\""}},
    };
    for (const RefusalCase& c : cases) {
        MarkerFixture f;
        f.markers->AddMarker("m1", "", true);
        f.markers->ShowInfoWindow("m1", "before", "", true);
        // Drops the lines logged by the setup, such as the one for the added marker.
        f.TakeLog();
        const std::string before = f.Get("m1").ToJavaString();
        f.Send(c.method, c.payload);
        SCOPED_TRACE(std::string(c.method) + " " + c.payload);
        EXPECT_EQ(f.TakeLog(), c.log);
        // The id used by the refused add commands; a marker made before its payload was fully
        // checked would be found here.
        EXPECT_FALSE(f.markers->ContainsMarker("m9"));
        EXPECT_EQ(f.Get("m1").ToJavaString(), before);
        EXPECT_EQ(f.Get("m1").Width(), 10);
        // A refused colour command must not have turned the icon into a ring.
        EXPECT_FALSE(f.Get("m1").mColorMarker);
        EXPECT_EQ(f.Get("m1").codeInfoWindow->content->GetText(), "before");
        EXPECT_EQ(f.Get("m1").codeInfoWindow->BaseOffset(), 40);
    }
}

// Sends well-formed commands one after another to the same two markers, reads each effect from the
// objects, and compares the whole log at the end.
TEST(MarkerManagerAndroid, CommandsReachTheRegistry) {
    MarkerFixture f;
    const std::string icon = f.Icon("icon.png");
    f.Send("AddMarkerAndroid", "m1^" + icon);
    ASSERT_TRUE(f.markers->ContainsMarker("m1"));
    EXPECT_FALSE(f.Get("m1").useAssets);
    f.Frames();
    EXPECT_TRUE(f.Get("m1").texture) << "loaded on the next frame";

    f.Send("AddMarkerByColorAndroid", "m2^1#1#1#1^0#0#1#1^0.33");
    // The pointer is kept across the next colour command, which must therefore change this ring
    // and not put a new one in its place.
    const CircleMarker* ring = f.Get("m2").mColorMarker.Get();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->innerColor, Color::White());
    EXPECT_EQ(ring->outerColor, Color::Blue());
    EXPECT_EQ(ring->innerRatio, 0.33f);
    f.Send("SetMarkerColorAndroid", "m2^0#1#0#1^1#0#0#1^0.5");
    EXPECT_EQ(ring->innerColor, Color::Green());
    EXPECT_EQ(ring->innerRatio, 0.5f);

    f.Send("SetSizeAndroid", "m1^10#20");
    EXPECT_EQ(f.Get("m1").Width(), 10);
    EXPECT_EQ(f.Get("m1").Height(), 20);
    f.Send("SetPositionAndroid", "m1^1#2#3");
    EXPECT_EQ(f.Get("m1").RealPos(), Vec3(1, 2, 3));
    f.Send("ShowMarkerAndroid", "m1^false");
    EXPECT_FALSE(f.markers->IsShow("m1"));
    f.Send("ShowMarkerAndroid", "m1^true");
    EXPECT_TRUE(f.markers->IsShow("m1"));
    f.Send("SetPathAndroid", "m1^/elsewhere.png");
    EXPECT_EQ(f.Get("m1").Path(), "/elsewhere.png");

    // Four fields with the third one empty: the splitter has to keep the empty field, or the
    // payload would be refused as too short.
    f.Send("ShowInfoWindowAndroid", "m1^title^^true");
    CodeInfoWindow* window = f.Get("m1").codeInfoWindow.Get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->type, CodeInfoWindow::TYPE_WITH_TITLE);
    EXPECT_EQ(window->content->GetText(), "title");
    f.Send("SetMarkerInfoWindowOffsetAndroid", "m1^12.5");
    f.Send("SetMarkerInfoWindowBaseDistanceAndroid", "m1^250");
    EXPECT_EQ(window->BaseOffset(), 12.5f);
    EXPECT_EQ(window->BaseDistance(), 250);
    // Ends the window's life, so the pointer taken above is not used from here on.
    f.Send("RemoveInfoWindowAndroid", "m1");
    EXPECT_FALSE(f.Get("m1").codeInfoWindow);

    f.Send("SetSizeAndroid", "m2^40#20");
    f.Send("SetMarkerValidClickRadiusScaleAndroid", "m2^1.5");
    // 1.5 times 20, for a ring of 40 x 20.
    EXPECT_EQ(f.Get("m2").ValidClickRangeRadius(), 30);

    // The command's name is spelled this way, and the dispatcher finds it by that spelling.
    f.Send("RemoveMakerAndroid", "m1");
    EXPECT_FALSE(f.markers->ContainsMarker("m1"));
    // Removing the same marker again is no failure; it only leaves the last of the log lines
    // expected below.
    f.Send("RemoveMakerAndroid", "m1");
    f.Send("RemoveAllAndroid", "anything");
    EXPECT_TRUE(f.markers->markerTable.empty());
    // The complete log of the test: the commands in between, the final removal of all markers
    // included, add no line.
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"I:add marker:m1", "I:add marker:m2", "I:didn't find marker:m1"}));
}

TEST(MarkerManagerAndroid, TheReadyNoticeGoesOutOnceOnTheFirstFrame) {
    for (const bool useDefaultDelegate : {true, false}) {
        MarkerFixture f(useDefaultDelegate);
        // Creating and activating the registry must not send the notice yet; it waits for the
        // first frame.
        EXPECT_TRUE(f.channel.Calls().empty());
        // Three frames, so that a notice repeated on each frame would show up as three calls.
        f.Frames(3);
        ASSERT_EQ(f.channel.Calls().size(), 1u) << useDefaultDelegate;
        EXPECT_EQ(f.channel.Calls()[0], (HostCall{MARKER_PLUGIN, "ReturnOnMarkerManagerPerpared", NoArguments{}}));
        // The notice goes out with either setting, while the click handler is there only with the
        // default listener.
        EXPECT_EQ(static_cast<bool>(f.markers->onMarkerClickHandler), useDefaultDelegate);
    }
}

TEST(MarkerManagerAndroid, APickedMarkerIsSentToTheHostWithItsTextForm) {
    MarkerFixture f;
    const std::string icon = f.Icon("icon.png");
    f.Send("AddMarkerAndroid", "m1^" + icon);
    f.Send("SetPositionAndroid", "m1^0#0#10");
    // Gives the marker its screen position, (100, 100), which the click is measured against.
    f.Frames();
    // Removes the ready notice sent in that frame, so the one call counted below is the click.
    f.channel.Clear();
    f.TakeLog();
    // The click is 3 pixels right and 2 below the centre, about 3.6 away and so inside the circle.
    EXPECT_TRUE(f.markers->ConsumeClick({103, 98, 0}));
    EXPECT_EQ(f.TakeLog(), std::vector<std::string>{"I:OnMarkerClickAndroid"});
    ASSERT_EQ(f.channel.Calls().size(), 1u);
    // The text form is id, position, path and a flag. The flag is written "True" here, while the
    // commands accept "true" in small letters.
    EXPECT_EQ(f.channel.Calls()[0],
              (HostCall{MARKER_PLUGIN, "ReturnOnMarkerClickAndroid", TextArgument{"m1^0#0#10^" + icon + "^True"}}));

    // Outside the 7-pixel circle of a 10 x 10 icon.
    EXPECT_FALSE(f.markers->ConsumeClick({108, 100, 0}));
}

TEST(MarkerManagerAndroid, WithoutTheDefaultListenerNoMarkerIsPicked) {
    MarkerFixture f(false);
    f.Send("AddMarkerByColorAndroid", "m1^1#1#1#1^0#0#1#1^0.5");
    f.Send("SetPositionAndroid", "m1^0#0#10");
    f.Frames();
    f.channel.Clear();
    // Right on the centre of the ring, so the refusal comes from the missing listener and not from
    // a miss.
    EXPECT_FALSE(f.markers->ConsumeClick({100, 100, 0}));
    EXPECT_TRUE(f.channel.Calls().empty());
}

}  // namespace
}  // namespace siteview
