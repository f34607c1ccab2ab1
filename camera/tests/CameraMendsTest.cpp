// Steps that would place the camera at a point that is not finite, or at
// NaN, leave it where it was: no ground point (camera at height 0, a centre
// ray parallel to the ground), a zero offset to normalise, and orthographic
// zoom steps that would end at a size of zero or below.
#include <gtest/gtest.h>

#include <functional>

#include "camera/tests/CameraFixture.h"

namespace siteview::testing {
namespace {

struct MendsTest : ::testing::Test, CameraFixture {
    MendsTest() { Frames(); }

    void TwoFingerStep(Vec2 first, Vec2 second) {
        controller.buildType = CameraController::TYPE_ANDROID;
        Touches({{0, TouchPhase::Began, {40, 50}}});
        Touches({{0, TouchPhase::Stationary, {40, 50}}, {1, TouchPhase::Began, {60, 50}}});
        Touches({{0, TouchPhase::Moved, first}, {1, TouchPhase::Moved, second}});
    }
};

struct Step {
    const char* name;
    std::function<void(MendsTest&)> run;
};

const Step NAVIGATION_STEPS[] = {
    {"pan", [](MendsTest& t) { t.Mouse(50, 50, true), t.Mouse(50, 60, true), t.Mouse(50, 50, true); }},
    {"orbit", [](MendsTest& t) { t.Mouse(50, 50), t.Mouse(60, 40, false, true); }},
    {"wheel", [](MendsTest& t) { t.scene.Feed().AddScroll(1), t.Frames(); }},
    {"zoom in", [](MendsTest& t) { t.controller.Zoom(-0.5f); }},
    {"zoom out", [](MendsTest& t) { t.controller.Zoom(0.5f); }},
    {"reset north", [](MendsTest& t) { t.controller.ResetNorth(); }},
    {"pinch", [](MendsTest& t) { t.TwoFingerStep({30, 50}, {70, 50}); }},
    {"tilt", [](MendsTest& t) { t.TwoFingerStep({40, 60}, {60, 60}); }},
    {"twist", [](MendsTest& t) { t.TwoFingerStep({40, 45}, {60, 55}); }},
};

void ExpectCameraStays(MendsTest& test, const Vec3& position, const Vec3& angles) {
    for (const Step& step : NAVIGATION_STEPS) {
        SCOPED_TRACE(step.name);
        test.Place(position, angles);
        const Quat rotation = test.CameraTransform().Rotation();
        step.run(test);
        EXPECT_EQ(test.CameraTransform().Position(), position);
        EXPECT_EQ(test.CameraTransform().Rotation(), rotation);
        EXPECT_TRUE(test.CameraTransform().Position().IsFinite());
    }
}

TEST_F(MendsTest, CameraOnTheGroundStaysPut) {
    ExpectCameraStays(*this, {5, 0, -5}, {30, 20, 0});
    EXPECT_FLOAT_EQ(controller.rotateY, 30);
}

TEST_F(MendsTest, CameraLookingAlongTheGroundStaysPutAndLogsTheDirection) {
    // The centre ray is parallel to the ground: every step that starts from
    // the screen centre (or pans from it) has no ground point.
    log.Clear();
    ExpectCameraStays(*this, {5, 20, -5}, {0, 20, 0});
    int errorDirections = 0;
    for (const std::string& line : log.Tagged()) errorDirections += line == "I:error direction";
    EXPECT_GT(errorDirections, 0);
}

TEST_F(MendsTest, ZoomToAZeroOffsetKeepsTheCamera) {
    Place({0, 50, -50}, {45, 0, 0});
    controller.Zoom(-1);
    EXPECT_EQ(CameraTransform().Position(), Vec3(0, 50, -50));
    controller.Zoom(-0.5f);
    EXPECT_NEAR(Vec3::Distance(CameraTransform().Position(), Vec3::Zero()), 35.355339f, 1e-3);
}

struct OrthoStep {
    float wheel;
    float size;
};

TEST_F(MendsTest, OrthographicWheelNeverShrinksTheSizeToZeroOrBelow) {
    controller.SetCameraType(CameraController::CAMERA_ORTHO);
    ASSERT_TRUE(camera.orthographic);
    const OrthoStep steps[] = {{1, 2.5f}, {2, 2.5f}, {3, 2.5f}, {-1, 3.75f}, {1.5f, 0.9375f}};
    for (const OrthoStep& step : steps) {
        SCOPED_TRACE(step.wheel);
        scene.Feed().AddScroll(step.wheel);
        Frames();
        EXPECT_FLOAT_EQ(camera.orthographicSize, step.size);
    }
}

}  // namespace
}  // namespace siteview::testing
