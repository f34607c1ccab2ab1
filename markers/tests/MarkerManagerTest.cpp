// MarkerManager: the table and its log lines, removal with rings and info
// windows, and picking the nearest qualifying marker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/ClickChain.h"
#include "markers/CircleMarker.h"
#include "markers/CodeInfoWindow.h"
#include "markers/tests/MarkerFixture.h"

namespace siteview {
namespace {

using testing::MarkerFixture;

// Takes every click it is offered.
class ClickProbe : public Cloneable<ClickProbe, IInteraction> {
public:
    // A count rather than a flag, so a test can also tell a click delivered twice from one
    // delivered once.
    int clicks = 0;
    bool ConsumeClick(const Vec3&) override {
        ++clicks;
        return true;
    }
};

// A 256 x 256 view with markers 128 units in front of the camera, where one
// world unit is one pixel: a marker at (dx, dy) is drawn at (128 + dx, 128 + dy).
struct PickFixture : MarkerFixture {
    // Ids in the order the click handler reported them; Tap empties the list first, so each tap is
    // judged on its own.
    std::vector<std::string> picked;

    PickFixture() {
        scene.SetScreenSize(256, 256);
        // The handler captures this fixture by address, so a PickFixture has to stay where it was
        // built for as long as taps are made.
        markers->onMarkerClickHandler = [this](Marker& marker) { picked.push_back(marker.ID()); };
    }

    // A ring marker whose pick radius is `radius` pixels.
    void Add(const std::string& id, float dx, float dy, int radius) {
        // The ring has to exist before the size is set, because the pick radius follows a ring
        // only from the next change of size or scale. With both sides at 10, a tap 10 pixels away
        // hits and one 10.5 away misses, so the radius equals the side here and not half of it.
        markers->AddMarkerByColor(id, Color::White(), Color::Blue(), 0.5f);
        markers->SetSize(id, radius, radius);
        markers->SetPosition(id, {dx, dy, 128});
    }

    // Returns the id that was picked, or an empty string when no marker took the tap. The default
    // point is the centre of the view, so a marker's offset from the axis is also its distance in
    // pixels from the tap.
    std::string Tap(float x = 128, float y = 128) {
        picked.clear();
        const bool taken = markers->ConsumeClick({x, y, 0});
        // The return value and the handler must agree: a tap counts as taken exactly when an id
        // was reported.
        EXPECT_EQ(taken, !picked.empty());
        return picked.empty() ? "" : picked.front();
    }
};

TEST(MarkerManager, TheNearestMarkerWhosePickCircleHoldsTheTapWins) {
    struct Case {
        const char* name;
        // Offsets are signed: "a" is moved along x and "b" along y, and the distance from the tap
        // is the size of the offset whatever its sign.
        float aDistance;
        int aRadius;
        float bDistance;
        int bRadius;
        // An empty string means that neither marker takes the tap.
        const char* winner;
    };
    // In the second row "a" is 5 away with radius 4, so it is out, while "b" is 9 away with radius
    // 10 and wins although it is farther. In the third row 10 is not greater than 10, so the edge
    // belongs to the circle. "b" at 30 is out of reach in the last two rows, which leaves "a" to
    // decide them.
    const Case cases[] = {
        {"both hold it, the nearer wins", 5, 10, -8, 10, "a"},
        {"a large far marker beats a small near one", 5, 4, -9, 10, "b"},
        {"the edge of the circle counts", 10, 10, -30, 10, "a"},
        {"just past both edges", 10.5f, 10, -30, 10, ""},
    };
    for (const Case& c : cases) {
        // Each row gets its own scene, so markers of an earlier row cannot take the tap.
        PickFixture f;
        f.Add("a", c.aDistance, 0, c.aRadius);
        f.Add("b", 0, c.bDistance, c.bRadius);
        // The markers are placed first and a frame is run before the tap, so that picking works on
        // projected positions.
        f.Frames();
        EXPECT_EQ(f.Tap(), c.winner) << c.name;
    }
}

TEST(MarkerManager, AHiddenMarkerIsNeverPicked) {
    PickFixture f;
    // Both circles hold the centre, at distances 1 and 15 with radius 20, so "near" would win if
    // hiding it had no effect on picking.
    f.Add("near", 1, 0, 20);
    f.Add("far", 0, 15, 20);
    f.Frames();
    f.markers->ShowMarker("near", false);
    f.Frames();
    EXPECT_EQ(f.Tap(), "far");
    // No frame runs between this call and the next tap, so hiding has to count for picking at
    // once.
    f.markers->ShowMarker("far", false);
    EXPECT_EQ(f.Tap(), "");
    EXPECT_FALSE(f.markers->IsShow("far"));
}

TEST(MarkerManager, ARemovedMarkerIsNotPickedAndTheOthersStillAre) {
    PickFixture f;
    // The markers stand 40 pixels apart with radius 10, so their circles do not overlap and each
    // tap below can mean one marker: 88 is 128 - 40 and 168 is 128 + 40.
    f.Add("a", -40, 0, 10);
    f.Add("b", 0, 0, 10);
    f.Add("c", 40, 0, 10);
    f.Frames();
    f.markers->RemoveMarker("a");
    EXPECT_EQ(f.Tap(88, 128), "") << "destroyed, though not yet freed";
    f.Frames();
    EXPECT_EQ(f.Tap(88, 128), "");
    // Taking out the first marker must leave the later ones reachable under their own ids and
    // positions.
    EXPECT_EQ(f.Tap(128, 128), "b");
    EXPECT_EQ(f.Tap(168, 128), "c");
    f.markers->RemoveAll();
    f.Frames();
    EXPECT_EQ(f.Tap(168, 128), "");
}

TEST(MarkerManager, WithoutAListenerTheTapGoesOnDownTheChain) {
    PickFixture f;
    f.Add("a", 0, 0, 10);
    f.Frames();
    // A marker still lies under the tap, so it is the lack of a handler, not a miss, that makes
    // the manager decline the click.
    f.markers->onMarkerClickHandler = nullptr;
    ClickProbe& next = f.scene.CreateObject("Next").AddComponent<ClickProbe>();
    ClickChain chain;
    // The manager is added ahead of the probe, so the probe counts a click when the manager has
    // let it pass.
    chain.Add(*f.markers);
    chain.Add(next);
    EXPECT_TRUE(chain.Offer({128, 128, 0}));
    EXPECT_EQ(next.clicks, 1);
}

TEST(MarkerManager, AddingAnExistingIdKeepsOneMarkerAndTakesTheNewPath) {
    MarkerFixture f;
    EXPECT_EQ(f.markers->Object().Name(), "MarkerManager");
    f.markers->AddMarker("m1", "/a.png", true);
    // The second call logs the clash and replaces the path, but leaves useAssets as the first call
    // set it.
    f.markers->AddMarker("m1", "/b.png", false);
    // TakeLog empties the log as it returns it, which is why the later check in this test sees one
    // new line and not three.
    EXPECT_EQ(f.TakeLog(), (std::vector<std::string>{"I:add marker:m1", "I:marker exist:m1,can't add again"}));
    ASSERT_EQ(f.markers->markerTable.size(), 1u);
    Marker& marker = f.Get("m1");
    EXPECT_EQ(marker.Path(), "/b.png");
    EXPECT_TRUE(marker.useAssets) << "keeps its first value";
    EXPECT_EQ(marker.Object().Name(), "Marker");
    EXPECT_EQ(marker.Object().Parent(), &f.markers->Object());
    EXPECT_EQ(marker.RealPos(), Vec3(0, 0, 0));
    EXPECT_EQ(marker.Width(), 10);
    EXPECT_EQ(marker.Height(), 10);

    // The "marker exist" line does not mean that the call did nothing: the existing marker is
    // given the ring and its colours.
    f.markers->AddMarkerByColor("m1", Color::Red(), Color::Green(), 0.5f);
    EXPECT_EQ(f.TakeLog(), std::vector<std::string>{"I:marker exist:m1,can't add again"});
    ASSERT_TRUE(marker.mColorMarker) << "an icon marker gets a ring as well";
    EXPECT_EQ(marker.mColorMarker->innerColor, Color::Red());
}

// Of the eleven calls that change something, three log the absent id; the other eight and the
// three queries return without a log line. The log is compared as a whole, so a new message in one
// of the quiet calls fails here too.
TEST(MarkerManager, AbsentIdsAreLoggedForRemoveRecolourAndRescaleOnly) {
    MarkerFixture f;
    f.markers->RemoveMarker("x");
    f.markers->SetMarkerColor("x", Color::Red(), Color::Red(), 1);
    f.markers->SetMarkerValidClickRadiusScale("x", 2);
    f.markers->SetPosition("x", {1, 2, 3});
    f.markers->SetSize("x", 1, 2);
    f.markers->SetPath("x", "/p", false);
    f.markers->ShowMarker("x", true);
    f.markers->ShowInfoWindow("x", "a", "b", true);
    f.markers->RemoveInfoWindow("x");
    f.markers->SetMarkerInfoWindowOffset("x", 1);
    f.markers->SetMarkerCodeInfoWindowBaseDistance("x", 1);
    EXPECT_FALSE(f.markers->ContainsMarker("x"));
    EXPECT_FALSE(f.markers->IsShow("x"));
    EXPECT_EQ(f.markers->GetMarker("x"), nullptr);
    EXPECT_EQ(f.TakeLog(),
              (std::vector<std::string>{"I:didn't find marker:x", "I:didn't find marker:x", "I:didn't find marker:x"}));
}

TEST(MarkerManager, RemovingMarkersDestroysTheirRingsAndInfoWindows) {
    MarkerFixture f;
    f.markers->AddMarker("icon", "", true);
    f.markers->AddMarkerByColor("ring", Color::White(), Color::Blue(), 0.33f);
    f.markers->AddMarkerByColor("both", Color::White(), Color::Blue(), 0.33f);
    // "icon" has a window and no ring, "ring" has a ring and no window, and "both" has one of
    // each, which gives the four canvas children. The window of "both" is made hidden and still
    // counts as a child.
    f.markers->ShowInfoWindow("icon", "a", "", true);
    f.markers->ShowInfoWindow("both", "b", "", false);
    f.Frames();
    ASSERT_EQ(f.canvas->Children().size(), 4u) << "two rings and two windows";

    f.markers->RemoveMarker("both");
    EXPECT_FALSE(f.markers->ContainsMarker("both"));
    // Removal destroys the objects, but they leave the canvas when a frame is run, so the children
    // are counted after it.
    f.Frames();
    EXPECT_EQ(f.canvas->Children().size(), 2u);

    f.markers->RemoveAll();
    EXPECT_TRUE(f.markers->markerTable.empty());
    f.Frames();
    EXPECT_TRUE(f.canvas->Children().empty());
    EXPECT_EQ(f.markers->Object().Children().size(), 0u);
    EXPECT_TRUE(f.LastList().overlay.empty());
}

TEST(MarkerManager, PerIdOperationsReachTheMarker) {
    MarkerFixture f;
    f.markers->AddMarker("m", "", true);
    f.markers->SetPosition("m", {1, 2, 3});
    f.markers->SetSize("m", 30, 40);
    f.markers->SetPath("m", "/p.png", false);
    Marker& marker = f.Get("m");
    EXPECT_EQ(marker.RealPos(), Vec3(1, 2, 3));
    EXPECT_EQ(marker.Object().transform.Position(), Vec3(1, 2, 3));
    // Half the diagonal of 30 x 40: the diagonal is 50, so the radius is 25.
    EXPECT_EQ(marker.ValidClickRangeRadius(), 25);
    EXPECT_EQ(marker.Path(), "/p.png");
    EXPECT_FALSE(marker.useAssets);
    f.markers->ShowInfoWindow("m", "a", "", true);
    // The window has to be shown before its offset is set, as an offset given earlier is not
    // carried over to a new window.
    f.markers->SetMarkerInfoWindowOffset("m", 5);
    f.markers->SetMarkerCodeInfoWindowBaseDistance("m", 6);
    EXPECT_EQ(marker.codeInfoWindow->BaseOffset(), 5);
    EXPECT_EQ(marker.codeInfoWindow->BaseDistance(), 6);
    f.markers->RemoveInfoWindow("m");
    EXPECT_FALSE(marker.codeInfoWindow);
    EXPECT_TRUE(f.markers->ContainsMarker("m"));
}

}  // namespace
}  // namespace siteview
