// The controller's frame step: clicks told from presses by time on both
// builds, the press frame, one-finger pans and the two-finger gestures.
#include <gtest/gtest.h>

#include "camera/tests/CameraFixture.h"

namespace siteview::testing {
namespace {

// Plays mouse and touch input into the scene one frame at a time and checks what the controller
// makes of it: clicks caught by the probe, the camera's new place and angles, and the finger
// vector kept for the next frame. Movement is measured against the frame before, so the tests
// first feed a frame that sets the starting pointer or fingers and then the one that moves them.
// Press lengths are counted in frames of 1/60 s. Tests of touch input switch to the Android build
// first, because the desktop build reads only the mouse.
struct FrameStepTest : ::testing::Test, CameraFixture {
    // The first frame tilts the camera at (0, 50, -50) to 30 degrees: the
    // screen centre then lies on the ground 100 units ahead.
    FrameStepTest() { Frames(); }

    // Casts the centre ray anew from where the camera is now. At the start this gives 50 / sin 30°
    // = 100; a zoom along that ray shortens it, while an orbit about the centre must keep it.
    float DistanceToCentre() {
        return Vec3::Distance(CameraTransform().Position(), controller.ScreenCenterInHorizon());
    }

    // Fingers 0 and 1 down at (40, 50) and (60, 50), the second on a later frame.
    void PutTwoFingersDown() {
        Touches({{0, TouchPhase::Began, {40, 50}}});
        Touches({{0, TouchPhase::Stationary, {40, 50}}, {1, TouchPhase::Began, {60, 50}}});
    }

    // Takes the new positions, not offsets. Both fingers move in the same frame, since the gesture
    // is chosen from the two movements together.
    void MoveTwoFingers(Vec2 first, Vec2 second) {
        Touches({{0, TouchPhase::Moved, first}, {1, TouchPhase::Moved, second}});
    }
};

struct PressCase {
    int heldFrames;
    bool isClick;
};

TEST_F(FrameStepTest, DesktopClickIsAShortLeftPress) {
    // Twelve frames from press to release last 0.2 s and still count as a click; thirteen last
    // about 0.217 s and do not.
    for (const PressCase c : {PressCase{1, true}, PressCase{12, true}, PressCase{13, false}}) {
        SCOPED_TRACE(c.heldFrames);
        probe.clicks.clear();
        Mouse(30, 20, true);
        // Starts at 1 because the press frame above is already the first held frame.
        for (int i = 1; i < c.heldFrames; ++i) Mouse(30, 20, true);
        // Releases at a different point from the press, which shows that the click is reported
        // where the button comes up.
        Mouse(35, 25);
        EXPECT_EQ(probe.clicks.size(), c.isClick ? 1u : 0u);
        if (c.isClick) {
            EXPECT_EQ(probe.clicks[0], Vec3(35, 25, 0));
        }
    }
}

TEST_F(FrameStepTest, OnlyTheLeftButtonClicks) {
    Mouse(30, 20, false, true);
    Mouse(30, 20);
    EXPECT_TRUE(probe.clicks.empty());
}

TEST_F(FrameStepTest, PressFrameNeitherPansNorReports) {
    // Passing through the Android build creates the host class handle, which stays afterwards.
    // Without it no frame would report, and the empty call list below would prove nothing.
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    controller.SetBuildType(CameraController::TYPE_PC);
    Mouse(50, 50);
    const Vec3 before = CameraTransform().Position();
    channel.Clear();
    // The pointer jumps from (50, 50) in the very frame of the press. If that jump counted as a
    // drag, the camera would lurch at the start of a pan.
    Mouse(60, 60, true);
    EXPECT_EQ(CameraTransform().Position(), before);
    EXPECT_TRUE(channel.Calls().empty());

    // The next held frame pans from the press position.
    const Vec3 groundUnderPress = controller.ScreenPointToHorizon({60, 60, 0});
    Mouse(70, 65, true);
    const Vec3 groundUnderPointer = controller.ScreenPointToHorizon({70, 65, 0});
    EXPECT_NEAR(groundUnderPointer.x, groundUnderPress.x, 1e-3);
    EXPECT_NEAR(groundUnderPointer.z, groundUnderPress.z, 1e-3);
    EXPECT_EQ(channel.Calls().size(), 1u);
}

TEST_F(FrameStepTest, RightDragOrbitsAboutTheScreenCentre) {
    const Vec3 centre = controller.ScreenCenterInHorizon();
    // Sets the pointer's last position with no button held. A right drag, unlike a left one,
    // already acts in its first held frame and needs this to measure from.
    Mouse(50, 50);
    // 30 pixels right and 12 down at 1/60 s and speed 10: yaw +5, tilt +2.
    Mouse(80, 38, false, true);
    const Vec3 angles = CameraTransform().EulerAngles();
    EXPECT_NEAR(angles.x, 32, 1e-3);
    EXPECT_NEAR(angles.y, 5, 1e-3);
    EXPECT_NEAR(angles.z, 0, 1e-3);
    EXPECT_NEAR(DistanceToCentre(), 100, 1e-2);
    EXPECT_NEAR(controller.ScreenCenterInHorizon().x, centre.x, 1e-2);
    EXPECT_NEAR(controller.ScreenCenterInHorizon().z, centre.z, 1e-2);
    // rotateX holds the yaw and rotateY the tilt, which starts from the camera's 30 degrees: 30 +
    // 2 = 32.
    EXPECT_FLOAT_EQ(controller.rotateX, 5);
    EXPECT_FLOAT_EQ(controller.rotateY, 32);
}

// The drag still adds its 5 degrees to rotateX; only the yaw given to the camera is held at 0.
TEST_F(FrameStepTest, OrbitWithoutFlatRotationFacesYawZero) {
    controller.enableFlatRotation = false;
    Mouse(50, 50);
    Mouse(80, 38, false, true);
    EXPECT_NEAR(CameraTransform().EulerAngles().y, 0, 1e-3);
    EXPECT_FLOAT_EQ(controller.rotateX, 5);
}

TEST_F(FrameStepTest, WheelZoomStopsShortOfTheZoomLimit) {
    // One wheel step from distance 100 is about 14 units and would end below 95. The whole step is
    // dropped; the camera does not move up to the limit.
    controller.zoomMin = 95;
    scene.Feed().AddScroll(1);
    const Vec3 before = CameraTransform().Position();
    Frames();
    EXPECT_EQ(CameraTransform().Position(), before);

    controller.zoomMin = 1;
    scene.Feed().AddScroll(1);
    Frames();
    // 10 × (1 + 400 / 999) is about 14.004, which leaves a distance of about 85.996.
    EXPECT_NEAR(DistanceToCentre(), 100 - 10 * (1 + 4 * 100 / 999.0f), 1e-3);
}

// Only the length of the touch decides. It lasts five frames from Began to Ended, so it is a click
// although the finger moved 40 pixels, and each move also pans.
TEST_F(FrameStepTest, AndroidTapThatPannedIsStillAClick) {
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    const Vec3 groundUnderTouch = controller.ScreenPointToHorizon({50, 50, 0});
    Touches({{0, TouchPhase::Began, {50, 50}}});
    for (int x = 60; x <= 90; x += 10) Touches({{0, TouchPhase::Moved, {static_cast<float>(x), 50}}});
    EXPECT_NEAR(controller.ScreenPointToHorizon({90, 50, 0}).x, groundUnderTouch.x, 1e-3);
    Touches({{0, TouchPhase::Ended, {90, 50}}});
    ASSERT_EQ(probe.clicks.size(), 1u);
    EXPECT_EQ(probe.clicks[0], Vec3(90, 50, 0));
}

TEST_F(FrameStepTest, AndroidClickIsATouchOfAtMostTheThreshold) {
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    for (const PressCase c : {PressCase{1, true}, PressCase{12, true}, PressCase{13, false}}) {
        SCOPED_TRACE(c.heldFrames);
        probe.clicks.clear();
        Touches({{0, TouchPhase::Began, {50, 50}}});
        for (int i = 1; i < c.heldFrames; ++i) Touches({{0, TouchPhase::Stationary, {50, 50}}});
        Touches({{0, TouchPhase::Ended, {50, 50}}});
        EXPECT_EQ(probe.clicks.size(), c.isClick ? 1u : 0u);
    }
}

TEST_F(FrameStepTest, DesktopBuildIgnoresTouchesAndAndroidBuildIgnoresTheMouse) {
    Touches({{0, TouchPhase::Began, {50, 50}}});
    Touches({{0, TouchPhase::Ended, {50, 50}}});
    EXPECT_TRUE(probe.clicks.empty());
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    Mouse(50, 50, true);
    Mouse(50, 50);
    EXPECT_TRUE(probe.clicks.empty());
}

// An unknown build type is stored and logged, and then neither mouse clicks nor pans are handled.
// The compass still follows: a camera yaw of 40 becomes a turn of 40 about the button's z axis.
TEST_F(FrameStepTest, OtherBuildTypesOnlyTurnTheCompass) {
    controller.SetBuildType(7);
    EXPECT_EQ(log.Tagged().back(), "I:SetBuildType:unkonwn type7");
    const Vec3 before = CameraTransform().Position();
    controller.SetCompassEnable(true);
    CameraTransform().SetEulerAngles({30, 40, 0});
    Mouse(50, 50, true);
    Mouse(50, 50);
    Mouse(80, 80, true);
    EXPECT_EQ(CameraTransform().Position(), before);
    EXPECT_TRUE(probe.clicks.empty());
    EXPECT_NEAR(compass.transform.LocalEulerAngles().z, 40, 1e-3);
}

TEST_F(FrameStepTest, SpreadingFingersBy100PixelsZoomsByHalfAStep) {
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    PutTwoFingersDown();
    EXPECT_EQ(controller.lastVp, Vec2(20, 0));
    // The fingers move at 180 and 0 degrees to the vector between them, so both are along the line
    // and this is a pinch. The spread grows from 20 to 120 pixels, and those 100 pixels give the
    // half step.
    MoveTwoFingers({-10, 50}, {110, 50});
    // ScaleCamera(0.5) at distance 100: 10 × (1 + 4 × 100 / 999) × 0.5 nearer.
    EXPECT_NEAR(DistanceToCentre(), 100 - 5 * (1 + 4 * 100 / 999.0f), 1e-3);
    EXPECT_EQ(controller.lastVp, Vec2(120, 0));
}

TEST_F(FrameStepTest, FingersMovingUpTogetherTiltUpToTheLimit) {
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    const Vec3 centre = controller.ScreenCenterInHorizon();
    PutTwoFingersDown();
    // Both fingers move at 90 degrees to the line between them, on the same side, so this is a
    // tilt. Ten pixels add 6.25 degrees to the starting 30.
    MoveTwoFingers({40, 60}, {60, 60});
    EXPECT_NEAR(CameraTransform().EulerAngles().x, 36.25f, 1e-3);
    EXPECT_NEAR(Vec3::Distance(CameraTransform().Position(), centre), 100, 1e-2);
    EXPECT_NEAR(controller.ScreenCenterInHorizon().z, centre.z, 1e-2);
    // The tilt goes on to 42.5 and 48.75; the next step would reach 55 and is held at 50, where
    // the last one leaves it.
    for (float y = 70; y <= 100; y += 10) MoveTwoFingers({40, y}, {60, y});
    EXPECT_NEAR(CameraTransform().EulerAngles().x, 50, 1e-3);
    // Touch gestures leave the mouse orbit's angles alone.
    EXPECT_FLOAT_EQ(controller.rotateY, 30);
}

TEST_F(FrameStepTest, TwistTurnsTheYawOnlyWithFlatRotation) {
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    controller.enableFlatRotation = false;
    PutTwoFingersDown();
    // Each finger moves across the line between them, the other way from the other.
    MoveTwoFingers({40, 45}, {60, 55});
    EXPECT_NEAR(CameraTransform().EulerAngles().y, 0, 1e-3);
    // The vector is stored even though nothing turned. Otherwise the first twist after switching
    // flat rotation on would also make up for the movement ignored here.
    EXPECT_EQ(controller.lastVp, Vec2(20, 10));

    controller.enableFlatRotation = true;
    const float distance = DistanceToCentre();
    MoveTwoFingers({42, 41}, {58, 59});
    // From (20, 10) to (16, 18): atan2(200, 500) counter-clockwise.
    EXPECT_NEAR(CameraTransform().EulerAngles().y, 21.801409f, 1e-3);
    EXPECT_NEAR(CameraTransform().EulerAngles().x, 30, 1e-3);
    EXPECT_NEAR(DistanceToCentre(), distance, 1e-2);
}

TEST_F(FrameStepTest, LiftingToOneFingerForgetsTheFingerVector) {
    controller.SetBuildType(CameraController::TYPE_ANDROID);
    PutTwoFingersDown();
    // With one finger left, the stored vector must go, or the next two-finger gesture would be
    // measured from the place where this one ended.
    Touches({{0, TouchPhase::Moved, {45, 50}}});
    EXPECT_FALSE(controller.lastVp.has_value());
}

}  // namespace
}  // namespace siteview::testing
