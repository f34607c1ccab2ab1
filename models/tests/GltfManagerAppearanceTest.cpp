// Tests of what the registry does to a registered model: the render-mode
// table, recolouring (first material, plain renderers only), placement that
// shows a hidden model, the collider box with its corner rule, and picking.
#include <gtest/gtest.h>

#include <limits>

#include "bridge/ClickChain.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "models/tests/ModelFixtures.h"
#include "models/tests/ModelScene.h"

namespace siteview {
namespace {

using Mode = GltfManager::RenderingMode;
using testing::BoxModel;

// The render state a material must hold in full once its mode is set; comparing whole rows also
// reveals leftovers from an earlier mode.
struct RenderStateRow {
    Mode mode;
    int sourceBlend;
    int destinationBlend;
    int depthWrite;
    bool alphaTest;
    bool alphaBlend;
    bool premultipliedAlpha;
    int renderQueue;
};

void ExpectRenderState(const RenderStateRow& row, const Material& material) {
    EXPECT_EQ(row.sourceBlend, material.GetInt(MaterialInt::SourceBlend));
    EXPECT_EQ(row.destinationBlend, material.GetInt(MaterialInt::DestinationBlend));
    EXPECT_EQ(row.depthWrite, material.GetInt(MaterialInt::DepthWrite));
    EXPECT_EQ(row.alphaTest, material.IsKeywordEnabled(MaterialKeyword::AlphaTest));
    EXPECT_EQ(row.alphaBlend, material.IsKeywordEnabled(MaterialKeyword::AlphaBlend));
    EXPECT_EQ(row.premultipliedAlpha, material.IsKeywordEnabled(MaterialKeyword::PremultipliedAlpha));
    EXPECT_EQ(row.renderQueue, material.renderQueue);
}

constexpr RenderStateRow OPAQUE_ROW{Mode::Opaque, 1, 0, 1, false, false, false, -1};
constexpr RenderStateRow TRANSPARENT_ROW{Mode::Transparent, 1, 10, 0, false, false, true, 3000};

TEST(RenderingModeTest, EachModeWritesItsRowOverAnyEarlierState) {
    const RenderStateRow rows[] = {
        OPAQUE_ROW,
        {Mode::Cutout, 1, 0, 1, true, false, false, 2450},
        {Mode::Fade, 5, 10, 0, false, true, false, 3000},
        TRANSPARENT_ROW,
    };
    for (const RenderStateRow& row : rows) {
        // Runs all sixteen ordered pairs, each on a new material. Fade after Cutout, for example,
        // must switch the alpha test keyword off as well as alpha blending on, and move the queue
        // from 2450 to 3000.
        for (const RenderStateRow& before : rows) {
            SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(row.mode) << " after "
                                              << static_cast<int>(before.mode));
            Material material(Shader::Standard());
            GltfManager::SetMaterialRenderingMode(material, before.mode);
            GltfManager::SetMaterialRenderingMode(material, row.mode);
            ExpectRenderState(row, material);
        }
    }
}

TEST(RenderingModeTest, AModeOutsideTheTableWritesNothing) {
    Material material(Shader::Standard());
    GltfManager::SetMaterialRenderingMode(material, Mode::Cutout);
    GltfManager::SetMaterialRenderingMode(material, static_cast<Mode>(7));
    GltfManager::SetMaterialRenderingMode(material, static_cast<Mode>(-1));
    ExpectRenderState({Mode::Cutout, 1, 0, 1, true, false, false, 2450}, material);
}

TEST(RenderingModeTest, GetModeKeepsZeroToTwoAndMakesEverythingElseTransparent) {
    const std::pair<int32_t, Mode> cases[] = {
        {0, Mode::Opaque},
        {1, Mode::Cutout},
        {2, Mode::Fade},
        {3, Mode::Transparent},
        {4, Mode::Transparent},
        {-1, Mode::Transparent},
        {std::numeric_limits<int32_t>::min(), Mode::Transparent},
        {std::numeric_limits<int32_t>::max(), Mode::Transparent},
    };
    for (const auto& [index, mode] : cases) {
        EXPECT_EQ(mode, GltfManager::GetMode(index)) << index;
        // GetModeCode takes the number already cast to a mode and must fold it the same way: 4 and
        // -1 both give the code of Transparent.
        EXPECT_EQ(static_cast<int32_t>(mode), GltfManager::GetModeCode(static_cast<Mode>(index))) << index;
    }
}

// Works mostly as the host would: LoadModel writes a model file and sends the load command, the
// tests send further commands, then look at the scene objects or at the recorded events.
class GltfManagerAppearanceTest : public ::testing::Test {
protected:
    // Loads a model and waits until it is registered; models are turned to
    // face the world axes unless a test sets another base rotation.
    SceneObject& LoadModel(const std::string& id, const BoxModel& model) {
        const std::string path = folder.Write(id + ".glb", testing::BoxGlb(model));
        world.Send("LoadFileAndroid", id + "^" + path);
        world.Settle();
        SceneObject* object = world.Model(id);
        EXPECT_TRUE(object);
        return *object;
    }

    testing::TemporaryFolder folder;
    testing::ModelScene world;
};

TEST_F(GltfManagerAppearanceTest, ColourShowsAHiddenModelAndTintsEachPlainRendererFirstMaterial) {
    BoxModel twoBoxes = testing::UnitBuilding();
    twoBoxes.boxes.push_back({{2, 0, 0}, {3, 1, 1}, Color::Red()});
    SceneObject& model = LoadModel("m", twoBoxes);
    // Extra renderers beside the imported ones: a skinned one, which is not
    // touched, and one with two materials, whose second keeps its look.
    SceneObject& extra = world.scene.CreateObject("extra", &model);
    extra.AddComponent<MeshHolder>().mesh = MakeCubeMesh();
    auto& twoMaterials = extra.AddComponent<MeshRenderer>();
    twoMaterials.sharedMaterials = {MakeDefaultLitMaterial(), MakeDefaultLitMaterial()};
    twoMaterials.sharedMaterials[1]->color = Color::Blue();
    const std::shared_ptr<Material> secondMaterial = twoMaterials.sharedMaterials[1];
    auto& skinned = world.scene.CreateObject("skinned", &model).AddComponent<SkinnedMeshRenderer>();
    skinned.sharedMaterials = {MakeDefaultLitMaterial()};
    skinned.sharedMaterials[0]->color = Color::Green();
    std::vector<std::shared_ptr<Material>> importedBefore;
    // This also returns the skinned renderer, which is why four are expected later. It was created
    // last, so indices 0 to 2 are the plain ones.
    for (MeshRenderer* renderer : model.GetComponentsInChildren<MeshRenderer>()) {
        renderer->sharedMaterials[0]->colorIsLinear = true;  // as the importer makes them
        // Holding shared pointers keeps the old materials alive, so a new instance cannot get an
        // old one's address and the comparison below stays reliable.
        importedBefore.push_back(renderer->sharedMaterials[0]);
    }

    // ModelHierarchy::ForEachActive does not go below a hidden model, so recolouring has to show
    // the model before it walks, or these child renderers would keep their colours.
    world.manager->SetShow("m", false);
    world.manager->SetGltfColor("m", 1, 1, 1, 0.2f);
    EXPECT_TRUE(world.manager->IsActive("m"));
    const std::vector<MeshRenderer*> renderers = model.GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(4u, renderers.size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(renderers[i]->Object().Name());
        const Material& material = *renderers[i]->sharedMaterials[0];
        EXPECT_NE(importedBefore[i].get(), &material) << "the renderer has its own instance";
        EXPECT_EQ(Color(1, 1, 1, 0.2f), material.color);
        EXPECT_FALSE(material.colorIsLinear) << "a host's colour is as picked on screen";
        ExpectRenderState(TRANSPARENT_ROW, material);
    }
    EXPECT_EQ(secondMaterial, twoMaterials.sharedMaterials[1]);
    EXPECT_EQ(Color::Blue(), secondMaterial->color);
    EXPECT_EQ(Color::Green(), skinned.sharedMaterials[0]->color);
    // Transparent mode would have moved the queue to 3000, so -1 shows that the mode did not reach
    // the skinned renderer either.
    EXPECT_EQ(-1, skinned.sharedMaterials[0]->renderQueue);

    world.Send("ResetColorAndroid", "m");
    for (size_t i = 0; i < 3; ++i) {
        // A reset means white and opaque, not the imported look: the second box came in red and is
        // white too.
        EXPECT_EQ(Color::White(), renderers[i]->sharedMaterials[0]->color);
        ExpectRenderState(OPAQUE_ROW, *renderers[i]->sharedMaterials[0]);
    }
}

TEST_F(GltfManagerAppearanceTest, HostModeNumbersMapThroughGetMode) {
    SceneObject& model = LoadModel("m", testing::UnitBuilding());
    const Material* material = nullptr;
    for (const char* mode : {"7", "-1"}) {
        // Goes back to the opaque row first, so each number has to bring about the transparent
        // state itself and not find it left by the one before.
        world.Send("ResetColorAndroid", "m");
        world.Send("SetGltfColorRenderingModeAndroid", std::string("m^") + mode + "^0.5#0.5#0.5#0.5");
        // The pointer is used again after the loop. That works because a renderer that already has
        // its own material instance is recoloured in place rather than given another.
        material = model.GetComponentsInChildren<MeshRenderer>().at(0)->sharedMaterials[0].get();
        ExpectRenderState(TRANSPARENT_ROW, *material);
        EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.5f), material->color);
    }
    world.Send("SetGltfColorRenderingModeAndroid", "m^1^1#0#0#1");
    ExpectRenderState({Mode::Cutout, 1, 0, 1, true, false, false, 2450}, *material);
    EXPECT_EQ(Color::Red(), material->color);
}

TEST_F(GltfManagerAppearanceTest, PlacementShowsAHiddenModelAndRotatesAQuarterTurnMore) {
    SceneObject& model = LoadModel("m", testing::UnitBuilding());
    // Moves the manager away from the origin, so that a position taken as relative to it would
    // show up as x 101 instead of 1.
    world.manager->Object().transform.SetPosition({100, 0, 0});
    world.manager->SetShow("m", false);
    world.Send("SetGltfPosAndroid", "m^1#2#3");
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_EQ(Vec3(1, 2, 3), model.transform.Position());

    world.manager->SetShow("m", false);
    world.Send("SetGltfRotateAndroid", "m^0#0#0");
    EXPECT_TRUE(model.ActiveSelf());
    // A requested turn of zero gives 90 degrees about y, because the registry adds a quarter turn
    // of its own.
    EXPECT_LT(Quat::Angle(Quat::Euler(0, 90, 0), model.transform.LocalRotation()), 0.01f);

    world.manager->SetShow("m", false);
    world.Send("SetGltfScaleAndroid", "m^2#3#4");
    EXPECT_TRUE(model.ActiveSelf());
    EXPECT_EQ(Vec3(2, 3, 4), model.transform.LocalScale());
}

TEST_F(GltfManagerAppearanceTest, TheColliderBoxReplacesACornerOnlyWhenItIsFartherOutOnAllAxes) {
    // Facing the world axes; glTF's x is the engine's -x, so these are the
    // engine boxes (0,0,5)-(1,1,6) and (1,1,0)-(2,2,1).
    world.Send("SetBaseRotateAndroid", "0#-90#0");
    // Negating x also swaps its ends, so glTF x from -1 to 0 becomes 0 to 1. The base rotation of
    // -90 cancels the added quarter turn, which keeps the boxes on the axes.
    BoxModel twoBoxes{{{{-1, 0, 5}, {0, 1, 6}}, {{-2, 1, 0}, {-1, 2, 1}}}};
    SceneObject& model = LoadModel("pair", twoBoxes);
    BoxModel reversed{{twoBoxes.boxes[1], twoBoxes.boxes[0]}};
    LoadModel("reversed", reversed);
    world.record.Take();

    // For pair, the walk starts with corners (0,0,5) and (1,1,6). The second box's low corner
    // (1,1,0) is lower only in z, and its high corner (2,2,1) is higher only in x and y, so both
    // corners stay. In reversed, (0,0,5) is lower than (1,1,0) only in x and y, and (1,1,6) is
    // higher than (2,2,1) only in z, so again the first box stands. Each answer is recorded twice,
    // as a log line and as the host call.
    world.Send("GetGltfColliderBoxAndroid", "pair");
    world.Send("GetGltfColliderBoxAndroid", "reversed");
    EXPECT_EQ((std::vector<std::string>{"I:ReturnGltfColliderBoxPosAndroid:0#0#5^1#1#6",
                                        "call:ReturnGltfColliderBoxPosAndroid:0#0#5^1#1#6",
                                        "I:ReturnGltfColliderBoxPosAndroid:1#1#0^2#2#1",
                                        "call:ReturnGltfColliderBoxPosAndroid:1#1#0^2#2#1"}),
              world.record.Take());

    // A hidden branch does not count; one collider gives its own bounds.
    model.Children().at(0)->Children().at(1)->SetActive(false);
    world.Send("GetGltfColliderBoxAndroid", "pair");
    EXPECT_EQ((std::vector<std::string>{"I:ReturnGltfColliderBoxPosAndroid:0#0#5^1#1#6",
                                        "call:ReturnGltfColliderBoxPosAndroid:0#0#5^1#1#6"}),
              world.record.Take());
    // A hidden model's colliders are not active in the hierarchy.
    world.Send("SetShowAndroid", "pair^false");
    world.Send("GetGltfColliderBoxAndroid", "pair");
    world.Send("GetGltfColliderBoxAndroid", "nobody");
    world.Send("GetGltfColliderBoxAndroid", "pair^x");
    // The hidden model, the unknown id and pair^x, which is taken whole as an id, get the same
    // null answer, so the host still receives a reply to each request. Only the call is recorded
    // here, without a log line.
    EXPECT_EQ((std::vector<std::string>(3, "call:ReturnGltfColliderBoxPosAndroid:null^null")), world.record.Take());
}

class GltfPickingTest : public GltfManagerAppearanceTest {
protected:
    void SetUp() override {
        // The unit building stands from y -1 to 1 at the origin, under the
        // view's centre.
        world.Send("SetBasePosAndroid", "0#-1#0");
        // Loaded after the base position is set, so the model stands there from the start. The
        // events of the load are then dropped, and each test sees only its own.
        LoadModel("m", testing::UnitBuilding());
        world.record.Take();
    }

    static constexpr Vec3 CENTRE{50, 50, 0};
};

TEST_F(GltfPickingTest, WithoutAListenerNoClickIsTaken) {
    // The model does stand under this point, so the refusal comes from the missing listener and
    // not from a miss. Sending false later takes the listener away again.
    EXPECT_FALSE(world.manager->ConsumeClick(CENTRE));
    world.Send("EnableClickHandleAndroid", "true");
    world.Send("EnableClickHandleAndroid", "false");
    EXPECT_FALSE(world.manager->ConsumeClick(CENTRE));
    EXPECT_TRUE(world.record.Take().empty());
}

TEST_F(GltfPickingTest, TheFirstHitUnderAModelIsReportedWithTheModelsPlacement) {
    // A collider that belongs to no model, nearer to the camera.
    CreateCube(world.scene, "other").transform.SetPosition({0, 0, -5});
    // Differs from the base position 0#-1#0 in z, so the report must come from the model's current
    // placement. The loose cube in front is passed over, since it lies under no model.
    world.Send("SetGltfPosAndroid", "m^0#-1#0.5");
    world.Send("EnableClickHandleAndroid", "true");
    EXPECT_TRUE(world.manager->ConsumeClick(CENTRE));
    EXPECT_EQ(std::vector<std::string>{"call:ReturnOnGltfClickAndroid:m^0#-1#0.5^0#90#0^True"}, world.record.Take());
    EXPECT_FALSE(world.manager->ConsumeClick({5, 5, 0})) << "a click beside everything";
}

TEST_F(GltfPickingTest, AHiddenModelIsNotPickedAndTheClickGoesOn) {
    struct Probe : Cloneable<Probe, IInteraction> {
        int clicks = 0;
        // Takes each click it is offered, so its count tells how many clicks the manager, asked
        // first, let pass.
        bool ConsumeClick(const Vec3&) override { return ++clicks > 0; }
    };
    Probe& probe = world.scene.CreateObject("probe").AddComponent<Probe>();
    ClickChain chain;
    chain.Add(*world.manager);
    chain.Add(probe);
    world.Send("EnableClickHandleAndroid", "true");
    world.Send("SetShowAndroid", "m^false");
    EXPECT_TRUE(chain.Offer(CENTRE));
    EXPECT_EQ(1, probe.clicks);
    world.Send("SetShowAndroid", "m^true");
    EXPECT_TRUE(chain.Offer(CENTRE));
    EXPECT_EQ(1, probe.clicks);
    // One event for two clicks: the report for the shown model. Hiding, showing and the click that
    // went on to the probe record nothing.
    EXPECT_EQ(1u, world.record.Take().size());
}

}  // namespace
}  // namespace siteview
