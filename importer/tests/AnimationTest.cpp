// Tests of keyframe sampling (step, linear, cubic spline, rotations along the
// shorter arc, clamping outside the keys) and of the AnimationPlayer's clock,
// looping and cloning.
#include <gtest/gtest.h>

#include "engine/scene/CloneMap.h"
#include "importer/AnimationPlayer.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

// Builds small keyframe channels by hand and checks what sampling them gives, then plays one
// through a scene. The sampling tests call the channel directly and compare with values worked out
// from the curve formulas. The player test is one long sequence on a single scene, where each step
// starts from the clock and the position that the previous one left, so its order matters.
AnimationChannel Channel(AnimationPath path, AnimationInterpolation interpolation, std::vector<float> times,
                         std::vector<float> values, int node = 0) {
    AnimationChannel channel;
    channel.node = node;
    channel.path = path;
    channel.interpolation = interpolation;
    channel.times = std::move(times);
    channel.values = std::move(values);
    return channel;
}

TEST(AnimationClipTest, SamplesVectorsByInterpolation) {
    const std::vector<float> times = {1, 2, 4};
    // Three floats per key, for the keys at 1, 2 and 4. The uneven spacing shows whether the
    // fraction is taken over the span between two keys.
    const std::vector<float> values = {0, 0, 0, 10, 20, 30, 30, 20, 10};
    const AnimationChannel step = Channel(AnimationPath::Translation, AnimationInterpolation::Step, times, values);
    const AnimationChannel linear = Channel(AnimationPath::Translation, AnimationInterpolation::Linear, times, values);
    struct Case {
        float time;
        Vec3 step;
        Vec3 linear;
    };
    for (const Case& c :
         {Case{0, {0, 0, 0}, {0, 0, 0}}, Case{1.5f, {0, 0, 0}, {5, 10, 15}}, Case{2, {10, 20, 30}, {10, 20, 30}},
          Case{3, {10, 20, 30}, {20, 20, 20}}, Case{9, {30, 20, 10}, {30, 20, 10}}}) {
        EXPECT_EQ(step.SampleVec3(c.time), c.step) << c.time;
        EXPECT_EQ(linear.SampleVec3(c.time), c.linear) << c.time;
    }
    // No comparison with NaN is true, so a key search needs a defined outcome for it: the first
    // key's value.
    EXPECT_EQ(linear.SampleVec3(std::numeric_limits<float>::quiet_NaN()), Vec3(0, 0, 0));
}

// A Hermite segment from 0 to 1 with tangents 0 eases in and out: the middle
// is the mean; with tangents of 3 (per second over a 1 s span) it overshoots.
TEST(AnimationClipTest, SamplesCubicSplines) {
    // Each key holds nine floats: the incoming tangent, the value and the outgoing tangent, three
    // components each.
    const AnimationChannel flat = Channel(AnimationPath::Scale, AnimationInterpolation::CubicSpline, {0, 1},
                                          {0, 0, 0, 0, 0, 0, 0, 0, 0, /* key 1 */ 0, 0, 0, 1, 1, 1, 0, 0, 0});
    EXPECT_FLOAT_EQ(flat.SampleVec3(0.5f).x, 0.5f);
    // With flat tangents the curve is 3t² - 2t³, so at 0.25 it is 0.1875 - 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(flat.SampleVec3(0.25f).x, 0.15625f);
    const AnimationChannel steep = Channel(AnimationPath::Scale, AnimationInterpolation::CubicSpline, {0, 1},
                                           {0, 0, 0, 0, 0, 0, 3, 3, 3, /* key 1 */ 3, 3, 3, 1, 1, 1, 0, 0, 0});
    // Adds the tangent terms t(1-t)² · 3 for the first key and -t²(1-t) · 3 for the second:
    // 0.15625 + 0.421875 - 0.140625 = 0.4375.
    EXPECT_FLOAT_EQ(steep.SampleVec3(0.25f).x, 0.15625f + 0.5625f * 3 * 0.25f - 0.0625f * 3 * 0.75f);
}

TEST(AnimationClipTest, TurnsRotationsAlongTheShorterArc) {
    const float h = 0.70710678f;
    // From identity to 90 degrees about y, the second key stored negated.
    const AnimationChannel rotation =
        Channel(AnimationPath::Rotation, AnimationInterpolation::Linear, {0, 1}, {0, 0, 0, 1, 0, -h, 0, -h});
    const Quat middle = rotation.SampleRotation(0.5f);
    EXPECT_NEAR(Quat::Angle(middle, Quat::AngleAxis(45, Vec3::Up())), 0, 0.01f);
}

TEST(AnimationPlayerTest, PlaysLoopsStopsAndCopies) {
    testing::RoutineRunner runner;
    SceneObject& root = runner.scene.CreateObject("Root");
    SceneObject& door = runner.scene.CreateObject("Door", &root);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Open";
    clip->channels.push_back(
        Channel(AnimationPath::Translation, AnimationInterpolation::Linear, {0, 1}, {0, 0, 0, 6, 0, 0}));
    auto& player = root.AddComponent<AnimationPlayer>();
    player.clips = {clip};
    // Channel's node defaults to 0, which picks the first entry of targets, so the clip moves the
    // door and not the root.
    player.targets = {door.SelfRef()};

    EXPECT_FALSE(player.Play("Close"));
    ASSERT_TRUE(player.Play());
    for (int frame = 0; frame < 30; ++frame) runner.Frame();
    // The door moves 6 units a second and 30 frames are half a second, so x is 3. After 75 frames
    // the time is 1.25 s, which loops to 0.25 s and gives 1.5.
    EXPECT_NEAR(door.transform.LocalPosition().x, 3, 1e-3f);
    for (int frame = 0; frame < 45; ++frame) runner.Frame();  // 1.25 s: looped past the end
    EXPECT_NEAR(door.transform.LocalPosition().x, 1.5f, 1e-3f);

    player.loop = false;
    // Starts from 0.25 s, so a further second passes the end: the player stops and x rests on the
    // last key, hence the exact comparison below.
    for (int frame = 0; frame < 60; ++frame) runner.Frame();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(door.transform.LocalPosition().x, 6);

    SceneObject& copy = runner.scene.Instantiate(root);
    auto* copied = copy.GetComponent<AnimationPlayer>();
    ASSERT_NE(copied, nullptr);
    // The copy shares the clip itself, while its target must point to the copied door; otherwise
    // playing the copy would move the original.
    EXPECT_EQ(copied->clips[0], clip);
    EXPECT_EQ(copied->targets[0].Get(), copy.FindChild("Door"));
    ASSERT_TRUE(copied->Play());
    // No frame has run since Play, so Play itself must set the pose at time 0. The original door
    // has to stay at 6.
    EXPECT_EQ(copy.FindChild("Door")->transform.LocalPosition().x, 0);
    EXPECT_EQ(door.transform.LocalPosition().x, 6);

    runner.scene.Destroy(door);
    runner.Frame();
    ASSERT_TRUE(player.Play());  // a target that is gone is skipped
    runner.Frame();
}

}  // namespace
}  // namespace siteview
