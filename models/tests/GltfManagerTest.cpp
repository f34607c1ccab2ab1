// Tests of the model registry's load queue and model lifecycle, through the
// facade's host events: batches, slots, refused requests, failed loads that
// still register, removal with loads in flight, and the base placement.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "models/tests/LoopbackServer.h"
#include "models/tests/ModelFixtures.h"
#include "models/tests/ModelScene.h"

namespace siteview {
namespace {

using Events = std::vector<std::string>;

// The tests send host commands through world, let the loads end with Settle, then compare
// world.record.Take(), which hands over the lines since the previous Take. A test that skips a
// Take finds the older lines in its next comparison.
class GltfManagerTest : public ::testing::Test {
protected:
    void SetUp() override { box = folder.Write("box.glb", testing::BoxGlb(testing::UnitBuilding())); }

    // The payload is the id and the path with '^' between them. The request returns before its
    // load has ended, so a test can look at the state in between.
    void Load(const std::string& id) { world.Send("LoadFileAndroid", id + "^" + box); }
    // Fits file loads alone, as it has fromNet:False written in; the test of web loads spells out
    // its own line.
    std::string StartLine(const std::string& id) const { return "I:start load gltf,id:" + id + ",fromNet:False,url:" + box; }

    // Declared before world, so it is destroyed after it and the files outlast the scene that
    // reads them.
    testing::TemporaryFolder folder;
    testing::ModelScene world;
    std::string box;
};

TEST_F(GltfManagerTest, SixRequestsWithFourSlotsStartTheOldestAsEachLoadEnds) {
    for (const char* id : {"m1", "m2", "m3", "m4", "m5", "m6"}) Load(id);
    // Nothing has run between the requests and this check, so the starts happen inside the
    // requests. With four slots, m5 and m6 stay queued without a line.
    EXPECT_EQ((Events{"call:ReturnOnGltfLoadStart", StartLine("m1"), StartLine("m2"), StartLine("m3"), StartLine("m4")}),
              world.record.Take());
    world.Settle();
    // The four loads in flight may end in any order; what follows each end is fixed.
    const Events events = world.record.Take();
    // Six ends of two lines each, two late starts and one closing call: 12 + 2 + 1 = 15. It is an
    // ASSERT because the loop below indexes events without looking at the size.
    ASSERT_EQ(15u, events.size()) << ::testing::PrintToString(events);
    std::vector<std::string> ended;
    size_t at = 0;
    for (int end = 0; end < 6; ++end) {
        // rfind with position 0 asks whether the line begins with this text; the rest of the line
        // is then the id.
        ASSERT_EQ(0u, events[at].rfind("I:on load finish:", 0)) << at;
        const std::string id = events[at].substr(std::string("I:on load finish:").size());
        EXPECT_EQ("call:ReturnOnGltfLoadEnd:" + id, events[at + 1]);
        ended.push_back(id);
        at += 2;
        // The first end frees a slot for m5 and the second for m6; after that the queue is empty.
        // The first two rounds take three lines and the other four take two, so at stands at 14
        // after the loop.
        if (end == 0) {
            EXPECT_EQ(StartLine("m5"), events[at++]);
        } else if (end == 1) {
            EXPECT_EQ(StartLine("m6"), events[at++]);
        }
    }
    EXPECT_EQ("call:ReturnOnGltfAllLoadFinish", events[at]);
    // Sorting takes the chance out of the order and still shows an id that ended twice or not at
    // all.
    std::sort(ended.begin(), ended.end());
    EXPECT_EQ((Events{"m1", "m2", "m3", "m4", "m5", "m6"}), ended);
    for (const char* id : {"m1", "m2", "m3", "m4", "m5", "m6"}) EXPECT_TRUE(world.manager->IsInstantiate(id)) << id;
}

TEST_F(GltfManagerTest, WithOneSlotEveryLoadIsItsOwnBatchStart) {
    world.Send("SetSyncAddSlotLimitAndroid", "1");
    Load("a");
    Load("b");
    world.Settle();
    // The start call comes again for b because a's end left nothing in flight. The all-finished
    // call comes once, since b was still queued when a ended.
    EXPECT_EQ((Events{"call:ReturnOnGltfLoadStart", StartLine("a"), "I:on load finish:a", "call:ReturnOnGltfLoadEnd:a",
                      "call:ReturnOnGltfLoadStart", StartLine("b"), "I:on load finish:b", "call:ReturnOnGltfLoadEnd:b",
                      "call:ReturnOnGltfAllLoadFinish"}),
              world.record.Take());
}

TEST_F(GltfManagerTest, WithNoSlotsEveryRequestStartsABatchAndNothingLoads) {
    world.Send("SetSyncAddSlotLimitAndroid", "0");
    Load("a");
    Load("b");
    // Ten frames give a load that was wrongly started the time to leave a line.
    world.Frames(10);
    EXPECT_EQ((Events{"call:ReturnOnGltfLoadStart", "call:ReturnOnGltfLoadStart"}), world.record.Take());
    EXPECT_FALSE(world.manager->IsInstantiate("a"));
    // Queued requests do not count as loads in progress: a and b are both waiting here.
    EXPECT_FALSE(world.manager->HasLoadsInProgress());
    EXPECT_EQ(0u, world.ModelObjectCount());

    // A raised limit starts nothing by itself; the next request starts the oldest.
    world.Send("SetSyncAddSlotLimitAndroid", "4");
    world.Frames(3);
    EXPECT_TRUE(world.record.Take().empty());
    // One request starts one load, even with four free slots: a goes first, while b and c stay
    // queued.
    Load("c");
    EXPECT_EQ((Events{"call:ReturnOnGltfLoadStart", StartLine("a")}), world.record.Take());
}

TEST_F(GltfManagerTest, RequestsForRegisteredOrLoadingIdsAreDropped) {
    // A single slot keeps a loading and b queued, so both states can be tried with the same
    // command.
    world.Send("SetSyncAddSlotLimitAndroid", "1");
    Load("a");
    Load("b");
    world.record.Take();
    Load("a");  // loading
    Load("b");  // queued
    EXPECT_EQ((Events{"I:gltf is loading,id:a", "I:gltf is loading,id:b"}), world.record.Take());
    world.Settle();
    world.record.Take();
    Load("a");  // registered: nothing at all
    // The id alone decides: another command and another address for b are dropped just the same. A
    // load that did start would show its start line.
    world.Send("LoadNetAndroid", "b^http://127.0.0.1:9/b.glb");
    world.Frames(3);
    EXPECT_TRUE(world.record.Take().empty());
    EXPECT_EQ(2u, world.ModelObjectCount());
    EXPECT_FALSE(world.manager->HasLoadsInProgress());
}

TEST_F(GltfManagerTest, AFailedLoadStillRegistersAndEndsItsBatch) {
    // The path lies in the test's folder, but the file is never written.
    world.Send("LoadFileAndroid", "gone^" + (folder.Path() / "gone.glb").string());
    world.Settle();
    const Events events = world.record.Take();
    ASSERT_EQ(6u, events.size()) << ::testing::PrintToString(events);
    // The first two lines, the batch start and the load start, are skipped. The import error comes
    // last, after the model has registered and the batch has closed.
    EXPECT_EQ((Events{"I:on load finish:gone", "call:ReturnOnGltfLoadEnd:gone", "call:ReturnOnGltfAllLoadFinish",
                      "E:Import of gone.glb failed: gone.glb: file not found"}),
              Events(events.begin() + 2, events.end()));
    EXPECT_TRUE(world.manager->IsInstantiate("gone"));
    // The id is taken although nothing was imported, so there is no collider to give a position.
    EXPECT_FALSE(world.manager->GetGltfColliderPos("gone"));
}

TEST_F(GltfManagerTest, ARetryAfterRegistrationIsRefusedAndEndsTheRetries) {
    testing::LoopbackServer server;
    const std::string url = server.Url("/fail/box.glb");
    world.Send("LoadNetAndroid", "n^" + url);
    world.Settle();
    // The first failure registers n and closes the batch, and then the retry runs. Its finish
    // meets the id already in the table, which gives the error and no second end call.
    EXPECT_EQ((Events{"call:ReturnOnGltfLoadStart", "I:start load gltf,id:n,fromNet:True,url:" + url,
                      "I:on load finish:n", "call:ReturnOnGltfLoadEnd:n", "call:ReturnOnGltfAllLoadFinish",
                      "W:Load failed, retrying", "I:on load finish:n", "E:the gltf table already holds the id:n"}),
              world.record.Take());
    // The first try and one retry; the refusal ends the series.
    EXPECT_EQ(2, server.requests.load());
    EXPECT_TRUE(world.manager->IsInstantiate("n"));
    EXPECT_EQ(1u, world.ModelObjectCount());
}

TEST_F(GltfManagerTest, TricklingServersFailAtTheirDeadlineAndGiveBackTheirSlots) {
    testing::LoopbackServer server;
    // Bytes keep arriving from this server, so waiting for silence would not end the transfer; the
    // deadline has to. Without retries a slot is held for one attempt.
    world.modelTemplate->TransferDeadline = 1;
    world.modelTemplate->RetryCount = 0;
    // Four loads fill the four slots, so healthy can start only when one of them gives its slot
    // back.
    for (const char* id : {"t1", "t2", "t3", "t4"})
        world.Send("LoadNetAndroid", std::string(id) + "^" + server.Url("/trickle/box.glb"));
    Load("healthy");
    world.Settle();
    const Events events = world.record.Take();
    EXPECT_NE(std::find(events.begin(), events.end(), StartLine("healthy")), events.end())
        << ::testing::PrintToString(events);
    EXPECT_NE(world.Model("healthy"), nullptr);
    EXPECT_FALSE(world.manager->HasLoadsInProgress());
}

TEST_F(GltfManagerTest, RemoveWaitsForRegistrationAndRemoveAllLeavesLoadsInFlight) {
    Load("a");
    EXPECT_FALSE(world.manager->IsInstantiate("a"));
    // Removing an id that is still loading neither cancels the load nor is remembered: a registers
    // afterwards.
    world.manager->Remove("a");
    world.Settle();
    EXPECT_TRUE(world.manager->IsInstantiate("a"));

    Load("b");
    Load("c");
    world.Settle();
    Load("d");
    // The object of d exists from the start of its load, before the id is registered, so it counts
    // beside a, b and c.
    ASSERT_EQ(4u, world.ModelObjectCount());
    world.Send("RemoveAllAndroid", "");
    // For d this is false because it has not registered yet; its object is the one still counted
    // below.
    for (const char* id : {"a", "b", "c", "d"}) EXPECT_FALSE(world.manager->IsInstantiate(id)) << id;
    EXPECT_EQ(1u, world.ModelObjectCount());
    world.Settle();
    EXPECT_TRUE(world.manager->IsInstantiate("d"));
    EXPECT_EQ(1u, world.ModelObjectCount());

    world.Send("RemoveAndroid", "d");
    EXPECT_FALSE(world.manager->IsInstantiate("d"));
    EXPECT_EQ(0u, world.ModelObjectCount());
}

TEST_F(GltfManagerTest, ShowHideAndToggleActOnRegisteredModelsOnly) {
    Load("a");
    // Hiding before registration has no lasting effect; the model comes up active.
    world.manager->SetShow("a", false);
    EXPECT_FALSE(world.manager->IsActive("a"));
    world.Settle();
    ASSERT_TRUE(world.manager->IsActive("a"));
    // The comparison is exact: "True" with a capital hides the model, just as "false" does, and
    // "true" shows it.
    world.Send("SetShowAndroid", "a^True");
    EXPECT_FALSE(world.manager->IsActive("a"));
    world.Send("ToggleAndroid", "a");
    EXPECT_TRUE(world.manager->IsActive("a"));
    world.Send("SetShowAndroid", "a^false");
    EXPECT_FALSE(world.manager->IsActive("a"));
    world.Send("SetShowAndroid", "a^true");
    EXPECT_TRUE(world.manager->IsActive("a"));
    world.Send("ToggleAndroid", "missing");
    EXPECT_FALSE(world.manager->IsActive("missing"));
}

TEST_F(GltfManagerTest, BasePlacementAppliesToModelsCreatedAfterwards) {
    Load("quarter");
    world.Send("SetBasePosAndroid", "1#2#3");
    world.Send("SetBaseRotateAndroid", "0#-90#0");
    Load("straight");
    // Set after straight was requested but before it has loaded: the placement is taken at the
    // request, not at the end of the load.
    world.Send("SetBasePosAndroid", "9#9#9");
    world.Send("SetBaseRotateAndroid", "45#45#45");
    world.Settle();
    const Transform& quarter = world.Model("quarter")->transform;
    const Transform& straight = world.Model("straight")->transform;
    EXPECT_EQ(Vec3(0, 0, 0), quarter.Position());
    // With no base rotation a model stands turned by 90 degrees about y. The base of -90 cancels
    // that for straight, which ends at the identity.
    EXPECT_LT(Quat::Angle(Quat::Euler(0, 90, 0), quarter.Rotation()), 0.01f);
    EXPECT_EQ(Vec3(1, 2, 3), straight.Position());
    EXPECT_LT(Quat::Angle(Quat::Identity(), straight.Rotation()), 0.01f);
    EXPECT_EQ(&world.manager->Object(), world.Model("straight")->Parent());
    // The importer's box colliders are there for picking.
    EXPECT_EQ(1u, world.Model("straight")->GetComponentsInChildren<BoxCollider>().size());
}

TEST_F(GltfManagerTest, WithoutDefaultDelegatesLoadsWorkAndTheHostHearsNothing) {
    // A scene of its own beside the fixture's world, because the delegates are chosen when the
    // scene is made.
    testing::ModelScene quiet({.useDefaultDelegate = false});
    int ends = 0;
    std::vector<int32_t> states;
    quiet.manager->onGltfLoadEndHandler = [&ends](const std::string&) { ++ends; };
    quiet.manager->onGltfAllLoadFinishHandler = [&states](int32_t state) { states.push_back(state); };
    quiet.Send("LoadFileAndroid", "a^" + box);
    quiet.Settle();
    EXPECT_TRUE(quiet.manager->IsInstantiate("a"));
    EXPECT_TRUE(quiet.channel.Calls().empty());
    EXPECT_EQ(1, ends);
    // One handler hears both ends of a batch and tells them apart by the state.
    EXPECT_EQ((std::vector<int32_t>{GltfManager::LOAD_START, GltfManager::LOAD_FINISH}), states);
}

TEST_F(GltfManagerTest, AnEmptyPathStillLoadsToItsFinish) {
    // The '^' still gives two parts, the second one empty, so the payload passes the format check
    // that a bare "e" would fail.
    world.Send("LoadFileAndroid", "e^");
    world.Settle();
    const Events events = world.record.Take();
    // The first four lines are the batch start, the load start, the finish and the end call. What
    // follows them is left open.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ("I:start load gltf,id:e,fromNet:False,url:", events[1]);
    EXPECT_EQ("call:ReturnOnGltfLoadEnd:e", events[3]);
    EXPECT_TRUE(world.manager->IsInstantiate("e"));
    EXPECT_FALSE(world.manager->HasLoadsInProgress());
}

}  // namespace
}  // namespace siteview
