// Tests of the model commands: every refused payload gives exactly its log
// lines and changes nothing, and the single-field commands take the whole
// payload as the id.
#include <gtest/gtest.h>

#include "engine/graphics/MeshRenderer.h"
#include "models/tests/ModelFixtures.h"
#include "models/tests/ModelScene.h"

namespace siteview {
namespace {

using Events = std::vector<std::string>;

// One row of the table below: a command, its payload and the exact lines it must leave, in order.
// An empty log means that the command passes in silence.
struct Refusal {
    const char* method;
    const char* payload;
    Events log;
};

// The line of a command that got past the format checks and then failed on a value, such as a
// field that is not a number.
std::string Failed(const std::string& method, const std::string& reason) {
    return "E:command failed:GltfManager." + method + "," + reason;
}

class GtlfManagerAndroidTest : public ::testing::Test {
protected:
    // Loads one model, m, and empties the record, so that the tests begin with a registered id and
    // no old lines.
    void SetUp() override {
        world.Send("LoadFileAndroid", "m^" + folder.Write("m.glb", testing::BoxGlb(testing::UnitBuilding())));
        world.Settle();
        world.record.Take();
        // Borrowed from the scene: the pointer holds as long as m is not removed, which is also
        // what the refused RemoveAndroid row relies on.
        model = world.Model("m");
        ASSERT_TRUE(model);
    }

    testing::TemporaryFolder folder;
    testing::ModelScene world;
    SceneObject* model = nullptr;
};

TEST_F(GtlfManagerAndroidTest, RefusedPayloadsLogTheirLinesAndChangeNothing) {
    // A wrong number of '^' parts gives one "I:" line with the format. A wrong number of '#'
    // fields gives an "E:" line and the fields as received: "1#2#3#" counts as four. The fields
    // are counted before numbers are read, so "m^x^1#1#1" complains of the colour and not of x.
    // Rows with an empty log send ids that match no model, as "m^" and "m " are neither split nor
    // trimmed.
    const Refusal refusals[] = {
        {"LoadFileAndroid", "a^b^c", {"I:LoadFileAndroid,error parameter,must be id-path"}},
        {"LoadFileAndroid", "a", {"I:LoadFileAndroid,error parameter,must be id-path"}},
        {"LoadNetAndroid", "a^http://127.0.0.1:9/a^b.glb", {"I:LoadNetAndroid,error parameter,must be id-url"}},
        {"SetBasePosAndroid", "1#2", {"E:SetBasePosAndroid,x#y#z", "I:1#2"}},
        {"SetBasePosAndroid", "1#2#3#", {"E:SetBasePosAndroid,x#y#z", "I:1#2#3#"}},
        {"SetBasePosAndroid", "1#2#3^", {"I:SetBasePosAndroid,x#y#z"}},
        {"SetBasePosAndroid", "1#x#3", {Failed("SetBasePosAndroid", "not a number:x")}},
        {"EnableClickHandleAndroid", "True", {"I:EnableClickHandleAndroid,true or false", "I:True"}},
        {"EnableClickHandleAndroid", " true", {"I:EnableClickHandleAndroid,true or false", "I: true"}},
        {"EnableClickHandleAndroid", "true^", {"I:EnableClickHandleAndroid,true or false"}},
        {"SetGltfScaleAndroid", "m", {"I:SetGltfScaleAndroid,id-xS#yS#zS"}},
        {"SetGltfScaleAndroid", "m^2#2", {"E:SetGltfScaleAndroid,id-xS#yS#zS", "I:2#2"}},
        {"SetSyncAddSlotLimitAndroid", "four", {Failed("SetSyncAddSlotLimitAndroid", "not a number:four")}},
        {"SetSyncAddSlotLimitAndroid", "2147483648", {Failed("SetSyncAddSlotLimitAndroid", "does not fit the type:2147483648")}},
        {"SetSyncAddSlotLimitAndroid", "", {Failed("SetSyncAddSlotLimitAndroid", "not a number:")}},
        {"SetBaseRotateAndroid", "0#0", {"E:SetBaseRotateAndroid,x#y#z", "I:0#0"}},
        {"SetGltfPosAndroid", "m^1#2", {"E:SetGltfPosAndroid,id-x#y#z", "I:1#2"}},
        {"SetGltfPosAndroid", "m^1#2#z", {Failed("SetGltfPosAndroid", "not a number:z")}},
        {"SetGltfPosAndroid", "m", {"I:SetGltfPosAndroid,id-x#y#z"}},
        {"SetGltfRotateAndroid", "m^1#2#3^4", {"I:SetGltfRotateAndroid,id-xR#yR#zR"}},
        {"SetGltfRotateAndroid", "m^#2#3", {Failed("SetGltfRotateAndroid", "not a number:")}},
        {"SetGltfColorAndroid", "m^1#1#1", {"E:SetGltfColorAndroid,id-r#g#b#a", "I:1#1#1"}},
        {"SetGltfColorAndroid", "m", {"I:SetGltfColorAndroid,id-r#g#b#a"}},
        {"SetGltfColorRenderingModeAndroid", "m^1#1#1#1", {"I:SetGltfColorRenderingModeAndroid,id-mode-r#g#b#a"}},
        {"SetGltfColorRenderingModeAndroid", "m^x^1#1#1",
         {"E:SetGltfColorRenderingModeAndroid,id-mode-r#g#b#a", "I:1#1#1"}},
        {"SetGltfColorRenderingModeAndroid", "m^x^1#1#1#1", {Failed("SetGltfColorRenderingModeAndroid", "not a number:x")}},
        {"SetShowAndroid", "m", {"I:SetShowAndroid,id-show"}},
        {"SetShowAndroid", "m^true^", {"I:SetShowAndroid,id-show"}},
        {"ResetColorAndroid", "m^", {}},
        {"ToggleAndroid", "m ", {}},
        {"RemoveAndroid", "m^", {}},
        {"GetGltfColliderBoxAndroid", " m", {"call:ReturnGltfColliderBoxPosAndroid:null^null"}},
    };
    const MeshRenderer& renderer = *model->GetComponentsInChildren<MeshRenderer>().at(0);
    // Holding the material keeps it alive, so a replacement could not turn up at the same address
    // and pass the comparison below.
    const std::shared_ptr<Material> material = renderer.sharedMaterials.at(0);
    // The rows share one world and nothing is reset between them, so a change made by one of them
    // is still there for the checks after the loop.
    for (const Refusal& refusal : refusals) {
        world.Send(refusal.method, refusal.payload);
        EXPECT_EQ(refusal.log, world.record.Take()) << refusal.method << " " << refusal.payload;
    }
    // A load or a change put off to a later frame would show up here.
    world.Frames(3);
    EXPECT_TRUE(world.record.Take().empty());
    EXPECT_TRUE(world.manager->IsActive("m"));
    EXPECT_EQ(Vec3(0, 0, 0), model->transform.Position());
    EXPECT_EQ(Vec3(1, 1, 1), model->transform.LocalScale());
    EXPECT_EQ(material, renderer.sharedMaterials.at(0));
    // Still the default. 2147483648 is one more than a 32-bit int holds and must be refused, not
    // wrapped round.
    EXPECT_EQ(4, world.manager->AddSlotLimit);
    // Click handling was never turned on: "True", " true" and "true^" are all refused, unlike
    // SetShowAndroid, which takes "True" as a value.
    EXPECT_FALSE(world.manager->ConsumeClick({50, 50, 0}));
    // The refused loads made no object, and removing "m^" did not remove m.
    EXPECT_EQ(1u, world.ModelObjectCount());
    EXPECT_FALSE(world.manager->HasLoadsInProgress());
}

TEST_F(GtlfManagerAndroidTest, SlotLimitAndBasePlacementTakeWhatTheParsersAccept) {
    // Spaces round a number are accepted, and a negative limit is stored as it is, not raised to
    // zero.
    world.Send("SetSyncAddSlotLimitAndroid", " -3 ");
    EXPECT_EQ(-3, world.manager->AddSlotLimit);
    // Spaces, a sign, a fraction and an exponent all pass: the fields become 1, -2.5 and 300.
    world.Send("SetBasePosAndroid", " 1 # -2.5 # 3e2 ");
    // Gives the load below a slot, which a limit of -3 would not.
    world.Send("SetSyncAddSlotLimitAndroid", "1");
    world.Send("LoadFileAndroid", "n^" + folder.Write("n.glb", testing::BoxGlb(testing::UnitBuilding())));
    world.Settle();
    EXPECT_EQ(Vec3(1, -2.5f, 300), world.Model("n")->transform.Position());
    EXPECT_TRUE(world.record.Take().size() > 0);
}

}  // namespace
}  // namespace siteview
