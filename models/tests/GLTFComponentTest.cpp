// Tests of GLTFComponent on its own, with an owner that counts the finish
// notifications: file and URL sources and how their paths are resolved, the
// retries after network failures, the attempts that end without a
// notification, materials-only mode, the shader override and animations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/physics/BoxCollider.h"
#include "importer/AnimationPlayer.h"
#include "models/tests/LoopbackServer.h"
#include "models/tests/ModelFixtures.h"
#include "models/tests/ModelScene.h"

namespace siteview {
namespace {

using testing::BoxGlb;
using testing::BoxGltf;
using testing::BoxModel;
using testing::UnitBuilding;

// A test makes a component with MakeModel, may still change its fields, runs the scene, then reads
// the notification count, the logged lines and the scene objects. GoogleTest builds a new fixture
// for each test, so counts start fresh, but within one test they add up over the models made
// there.
class GLTFComponentTest : public ::testing::Test {
protected:
    // A live object with a component that loads on its next frame; its
    // finish notifications are counted.
    GLTFComponent& MakeModel(const std::string& uri, bool useStream) {
        SceneObject& object = world.scene.CreateObject("model");
        GLTFComponent& component = object.AddComponent<GLTFComponent>();
        component.GLTFUri = uri;
        component.UseStream = useStream;
        component.AppendStreamingAssets = false;
        component.id = "m";
        // One total for the models of a test. A test that sets its own handler replaces this one
        // and has to raise the count itself.
        component._onLoadFinishHandler = [this](GLTFComponent&) { ++notifications; };
        return component;
    }

    // Keeps the events whose first character is the level and cuts the two-character prefix, so
    // "W:Load failed, retrying" becomes "Load failed, retrying". The record is read, not emptied,
    // so a later call returns the earlier lines again.
    std::vector<std::string> Lines(char level) {
        std::vector<std::string> lines;
        for (const std::string& event : world.record.events) {
            if (event[0] == level) lines.push_back(event.substr(2));
        }
        return lines;
    }

    // Declared before the scene and so destroyed after it, which keeps the folder in place while
    // components may still refer to files in it.
    testing::TemporaryFolder folder;
    testing::ModelScene world;
    int notifications = 0;
};

TEST_F(GLTFComponentTest, AnAbsolutePathIsStoredWithoutItsSlashAndOpenedFromTheRoot) {
    struct Case {
        const char* file;
        bool glb;
    };
    for (const Case& fixture : {Case{"box.gltf", false}, Case{"box.glb", true}}) {
        SCOPED_TRACE(fixture.file);
        const std::string path = fixture.glb ? folder.Write(fixture.file, BoxGlb(UnitBuilding()))
                                             : folder.Write(fixture.file, BoxGltf(UnitBuilding()));
        ASSERT_EQ('/', path.front());
        notifications = 0;
        GLTFComponent& model = MakeModel(path, true);
        model.Collider = ColliderKind::Box;
        world.Settle();
        EXPECT_EQ(1, notifications);
        // For /tmp/box.glb the field ends up as tmp/box.glb, yet the renderer count shows that the
        // file was still found, so the root is put back for opening.
        EXPECT_EQ(path.substr(1), model.GLTFUri.value());
        EXPECT_EQ(1u, model.Object().GetComponentsInChildren<MeshRenderer>().size());
        EXPECT_EQ(1u, model.Object().GetComponentsInChildren<BoxCollider>().size());
    }
    EXPECT_TRUE(Lines('E').empty()) << Lines('E').front();
}

TEST_F(GLTFComponentTest, AppendStreamingAssetsResolvesInsideTheFolder) {
    folder.Write("assets/nested/box.glb", BoxGlb(UnitBuilding()));
    // Both leading slashes have to go: //nested/box.glb is stored as nested/box.glb and then
    // looked up below the assets folder.
    GLTFComponent& model = MakeModel("//nested/box.glb", true);
    model.AppendStreamingAssets = true;
    model.streamingAssetsFolder = (folder.Path() / "assets").string();
    world.Settle();
    EXPECT_EQ(1, notifications);
    EXPECT_EQ("nested/box.glb", model.GLTFUri.value());
    EXPECT_EQ(1u, model.Object().GetComponentsInChildren<MeshRenderer>().size());
    EXPECT_TRUE(Lines('E').empty());
}

TEST_F(GLTFComponentTest, WithoutLoadOnStartNothingLoadsAndNothingIsNotified) {
    MakeModel(folder.Write("box.glb", BoxGlb(UnitBuilding())), true).loadOnStart = false;
    // The load would begin on the first of these frames. The waiting count of zero also rules out
    // a load that is merely postponed.
    world.Frames(5);
    EXPECT_EQ(0, notifications);
    EXPECT_EQ(0u, world.scene.Routines().WaitingCount());
    EXPECT_TRUE(world.record.events.empty());
}

TEST_F(GLTFComponentTest, AnAttemptWithoutASourceMakesNoNotification) {
    // MakeModel puts a string into GLTFUri, so reset() is needed to leave the optional without a
    // value.
    MakeModel("", true).GLTFUri.reset();
    world.Settle();
    EXPECT_EQ(0, notifications);
    EXPECT_EQ(std::vector<std::string>{"model m has no source to load"}, Lines('E'));
}

TEST_F(GLTFComponentTest, AMissingFileIsOneAttemptAndOneErrorWithoutRetry) {
    MakeModel((folder.Path() / "nothing.gltf").string(), true);
    world.Settle();
    // A file that cannot be found still notifies once, unlike a missing source. No warning means
    // that no retry was planned.
    EXPECT_EQ(1, notifications);
    EXPECT_TRUE(Lines('W').empty());
    EXPECT_EQ(std::vector<std::string>{"Import of nothing.gltf failed: nothing.gltf: file not found"}, Lines('E'));
}

TEST_F(GLTFComponentTest, AFailingUrlIsTriedElevenTimesTwoSecondsApart) {
    testing::LoopbackServer server;
    GLTFComponent& model = MakeModel(server.Url("/fail/box.glb"), false);
    std::vector<double> attemptTimes;
    model._onLoadFinishHandler = [&](GLTFComponent&) {
        ++notifications;
        attemptTimes.push_back(world.clock.Now());
    };
    world.Settle();
    EXPECT_EQ(11, notifications);
    EXPECT_EQ(11, server.requests.load());
    // The first attempt and ten retries make eleven. Each failure raises numRetries by one; the
    // first ten log the warning, and the eleventh logs the error in its place.
    EXPECT_EQ(11, model.numRetries);
    EXPECT_EQ(std::vector<std::string>(10, "Load failed, retrying"), Lines('W'));
    EXPECT_EQ(std::vector<std::string>{"Import of box.glb failed: " + server.Url("/fail/box.glb") + ": HTTP status 500"},
              Lines('E'));
    ASSERT_EQ(11u, attemptTimes.size());
    for (size_t i = 1; i < attemptTimes.size(); ++i) {
        const double gap = attemptTimes[i] - attemptTimes[i - 1];
        // The tiny allowance below two seconds takes up rounding; the tenth above it leaves room
        // for frames and for the request itself.
        EXPECT_GE(gap, 2.0 - 1e-6) << "between attempts " << i << " and " << i + 1;
        EXPECT_LT(gap, 2.1) << "between attempts " << i << " and " << i + 1;
    }
}

TEST_F(GLTFComponentTest, RetriesAreNeverResetAndEndAtRetryCount) {
    testing::LoopbackServer server;
    GLTFComponent& model = MakeModel(server.Url("/fail/box.glb"), false);
    model.RetryCount = 2;
    // Starting from 1, the first failure brings the count to 2, still within RetryCount, so one
    // retry follows; the second brings it to 3 and ends in the error. A count reset at load would
    // give three attempts instead.
    model.numRetries = 1;
    model.RetryTimeout = 0.0009f;
    world.Settle();
    EXPECT_EQ(2, notifications);
    EXPECT_EQ(std::vector<std::string>{"Load failed, retrying"}, Lines('W'));
    EXPECT_EQ(1u, Lines('E').size());
}

TEST_F(GLTFComponentTest, AMalformedUrlIsNotifiedOnceAndNotRetried) {
    MakeModel("http://exa mple.com/box.glb", false);
    world.Settle();
    EXPECT_EQ(1, notifications);
    EXPECT_TRUE(Lines('W').empty());
    EXPECT_EQ(std::vector<std::string>{"http://exa mple.com/box.glb: malformed URL"}, Lines('E'));
}

TEST_F(GLTFComponentTest, AUrlLoadBuildsTheModel) {
    testing::LoopbackServer server;
    server.Serve("/site/box.glb", BoxGlb(UnitBuilding()));
    GLTFComponent& model = MakeModel(server.Url("/site/box.glb?version=2"), false);
    world.Settle();
    EXPECT_EQ(1, notifications);
    EXPECT_EQ(1u, model.Object().GetComponentsInChildren<MeshRenderer>().size());
    EXPECT_TRUE(Lines('E').empty());
}

TEST_F(GLTFComponentTest, ADestroyedModelIsNeitherRetriedNorNotified) {
    testing::LoopbackServer server;
    // Destroyed by its own finish notification: no warning, no retry.
    GLTFComponent& first = MakeModel(server.Url("/fail/box.glb"), false);
    // Because the handler destroys the object, the component has to check that it is still alive
    // after the notification, before it warns or plans a retry.
    first._onLoadFinishHandler = [this](GLTFComponent& component) {
        ++notifications;
        world.scene.Destroy(component.Object());
    };
    world.Settle();
    EXPECT_EQ(1, notifications);
    EXPECT_EQ(1, server.requests.load());
    EXPECT_TRUE(Lines('W').empty());

    // Destroyed while it waits to retry: the retry never comes.
    notifications = 0;
    GLTFComponent& second = MakeModel(server.Url("/fail/box.glb"), false);
    // Stops right after the first failure, while the retry is still pending; Settle here would run
    // through all the attempts before the object could be destroyed.
    world.RunUntil([this] { return notifications == 1; });
    world.scene.Destroy(second.Object());
    world.Settle();
    EXPECT_EQ(1, notifications);
    // The server counts over both models, one request from each.
    EXPECT_EQ(2, server.requests.load());
    EXPECT_EQ(std::vector<std::string>{"Load failed, retrying"}, Lines('W'));
    EXPECT_TRUE(Lines('E').empty());
}

TEST_F(GLTFComponentTest, RetryWaitIsInWholeMillisecondsTowardZero) {
    const struct {
        float retryTimeout;
        int32_t milliseconds;
    } cases[] = {
        {2.0f, 2000},
        {0.0015f, 1},
        {0.0009f, 0},
        {0, 0},
        {-3, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<int32_t>::max()},
        {1e30f, std::numeric_limits<int32_t>::max()},
    };
    for (const auto& testCase : cases) {
        // Fractions of a millisecond are dropped: 0.0015 seconds is about 1.5 and gives 1.
        // Negative and NaN waits give 0, and values too large for int32_t stop at its maximum,
        // since converting such a float directly is undefined in C++.
        EXPECT_EQ(testCase.milliseconds, GLTFComponent::RetryWaitMilliseconds(testCase.retryTimeout))
            << testCase.retryTimeout;
    }
}

TEST_F(GLTFComponentTest, MaterialsOnlyPutsMaterialZeroOnACubeAndStartsNoAnimation) {
    BoxModel animated = UnitBuilding();
    animated.boxes[0].color = {0.25f, 0.5f, 0.75f, 1};
    animated.animated = true;
    GLTFComponent& model = MakeModel(folder.Write("animated.glb", BoxGlb(animated)), true);
    model.MaterialsOnly = true;
    world.Settle();
    EXPECT_EQ(1, notifications);
    const std::vector<MeshRenderer*> renderers = model.Object().GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(1u, renderers.size());
    EXPECT_EQ("Cube", renderers[0]->Object().Name());
    EXPECT_EQ(&model.Object(), renderers[0]->Object().Parent());
    ASSERT_EQ(1u, renderers[0]->sharedMaterials.size());
    EXPECT_EQ(Color(0.25f, 0.5f, 0.75f, 1), renderers[0]->sharedMaterials[0]->color);
    // The file does hold an animation, so the absent player comes from the mode and not from the
    // model.
    EXPECT_TRUE(model.Object().GetComponentsInChildren<AnimationPlayer>().empty());
    EXPECT_TRUE(Lines('E').empty());
}

TEST_F(GLTFComponentTest, AnimationsStartOnlyWhenAskedFor) {
    BoxModel animated = UnitBuilding();
    animated.animated = true;
    const std::string path = folder.Write("animated.glb", BoxGlb(animated));
    for (const bool play : {true, false}) {
        GLTFComponent& model = MakeModel(path, true);
        model.PlayAnimationOnLoad = play;
        world.Settle();
        const std::vector<AnimationPlayer*> players = model.Object().GetComponentsInChildren<AnimationPlayer>();
        ASSERT_EQ(1u, players.size());
        // The player is made in both cases; PlayAnimationOnLoad decides only whether it runs.
        EXPECT_EQ(play, players[0]->IsPlaying());
    }
}

TEST_F(GLTFComponentTest, TheShaderOverrideReachesEveryRenderer) {
    BoxModel twoBoxes = UnitBuilding();
    twoBoxes.boxes.push_back({{2, 0, 0}, {3, 1, 1}});
    GLTFComponent& model = MakeModel(folder.Write("two.glb", BoxGlb(twoBoxes)), true);
    model.shaderOverride = &Shader::TransparentLit();
    world.Settle();
    const std::vector<MeshRenderer*> renderers = model.Object().GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(2u, renderers.size());
    for (const MeshRenderer* renderer : renderers) {
        // Compared by address, so each renderer must use the very shader object given as the
        // override. If a renderer had no material, at(0) would throw and fail the test.
        EXPECT_EQ(&Shader::TransparentLit(), &renderer->sharedMaterials.at(0)->GetShader());
    }
}

}  // namespace
}  // namespace siteview
