// The ground-plane helpers: where rays from the camera and from screen points
// meet y = 0, what happens when they never do, and the horizontal field of view.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "camera/tests/CameraFixture.h"

namespace siteview::testing {
namespace {

// Checks ground-plane helpers against points worked out by hand, with the camera set up through
// CameraFixture. Rays given directly come first, then the screen centre, then single pixels under
// perspective and orthographic projection, and last the horizontal angle derived from a vertical
// one. The perspective test takes ScreenCenterInHorizon, which has its own test, as the reference
// for the middle pixel. Points are mostly compared per component within an absolute tolerance,
// since float arithmetic rarely lands on the exact value.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct GroundPlaneTest : ::testing::Test, CameraFixture {};

struct HorizonCase {
    float cameraHeight;
    Vec3 direction;
    Vec3 org;
    Vec3 expected;
};

// The expected points follow org + direction * (cameraHeight / -direction.y). For {3, -1, 0} from
// {5, 10, 5} the factor is 10, giving {35, 0, 5}. Doubling the direction halves the factor, so its
// length does not matter.
TEST_F(GroundPlaneTest, LineFromOrgMeetsTheGroundMeasuredWithTheCameraHeight) {
    const HorizonCase cases[] = {
        {10, {0, -1, 1}, {0, 10, 0}, {0, 0, 10}},
        {10, {0, -2, 2}, {0, 10, 0}, {0, 0, 10}},
        {10, {3, -1, 0}, {5, 10, 5}, {35, 0, 5}},
        // Below the ground looking up.
        {-10, {0, 1, 1}, {0, -10, 0}, {0, 0, 10}},
        // Pointing away from the ground: the meeting point lies behind.
        {10, {0, 1, 1}, {0, 10, 0}, {0, 0, -10}},
        // An org off the camera's height is still moved by the camera's height.
        {10, {0, -1, 0}, {0, 4, 0}, {0, -6, 0}},
    };
    for (const HorizonCase& c : cases) {
        CameraTransform().SetPosition({0, c.cameraHeight, 0});
        ExpectNear(controller.InsertInHorizonOfCameraPositionAndVector(c.direction, c.org), c.expected);
    }
    // A meeting point behind the ray is an ordinary answer, so it must not be logged either.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GroundPlaneTest, ParallelDirectionLogsAndGivesNoFinitePoint) {
    CameraTransform().SetPosition({0, 10, 0});
    EXPECT_FALSE(controller.InsertInHorizonOfCameraPositionAndVector({1, 0, 1}, {0, 10, 0}).IsFinite());
    EXPECT_EQ(log.Tagged(), std::vector<std::string>{"I:error direction"});
}

TEST_F(GroundPlaneTest, CameraOnTheGroundGivesNoFinitePointWithoutLogging) {
    CameraTransform().SetPosition({0, 0, 0});
    EXPECT_FALSE(controller.InsertInHorizonOfCameraPositionAndVector({0, -1, 1}, {0, 0, 0}).IsFinite());
    // This direction is also parallel to the ground, yet nothing may be logged: the zero height
    // has to take precedence over the parallel check.
    EXPECT_FALSE(controller.InsertInHorizonOfCameraPositionAndVector({0, 0, 1}, {0, 0, 0}).IsFinite());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GroundPlaneTest, ScreenCentreFollowsTheForwardRay) {
    Frames();
    Place({0, 50, -50}, {45, 0, 0});
    ExpectNear(controller.ScreenCenterInHorizon(), {0, 0, 0});
    Place({10, 50, 0}, {45, 90, 0});
    // Yaw 90 turns forward to +x, and pitch 45 drops one unit per unit travelled, so from height
    // 50 the ray lands at x = 10 + 50.
    ExpectNear(controller.ScreenCenterInHorizon(), {60, 0, 0});
}

TEST_F(GroundPlaneTest, PerspectiveScreenPointsLandOnTheGroundUnderThePixel) {
    Frames();
    Place({0, 50, -50}, {30, 20, 0});
    ExpectNear(controller.ScreenPointToHorizon({50, 50, 0}), controller.ScreenCenterInHorizon());
    for (const Vec3 pixel : {Vec3(0, 0, 0), Vec3(100, 20, 0), Vec3(10, 70, 0)}) {
        const Vec3 ground = controller.ScreenPointToHorizon(pixel);
        EXPECT_NEAR(ground.y, 0, 1e-3);
        const Vec3 back = camera.WorldToScreenPoint(ground);
        EXPECT_NEAR(back.x, pixel.x, 1e-2);
        EXPECT_NEAR(back.y, pixel.y, 1e-2);
    }
}

TEST_F(GroundPlaneTest, OrthographicScreenPointsStartOnTheViewPlane) {
    Frames();
    controller.SetCameraType(CameraController::CAMERA_ORTHO);
    Place({3, 20, 4}, {90, 0, 0});
    // Size 5 over half the height: a quarter of the view right of centre is 2.5 units.
    ExpectNear(controller.ScreenPointToHorizon({75, 50, 0}), {5.5f, 0, 4});
    // Looking straight down, screen up is world +z. The bottom edge lies 5 units below the centre,
    // so z = 4 - 5 = -1.
    ExpectNear(controller.ScreenPointToHorizon({50, 0, 0}), {3, 0, -1});
}

TEST_F(GroundPlaneTest, OtherCameraTypesGiveTheOrigin) {
    Frames();
    controller.SetCameraType(7);
    EXPECT_EQ(controller.ScreenPointToHorizon({10, 10, 0}), Vec3::Zero());
    EXPECT_FALSE(camera.orthographic);
}

TEST_F(GroundPlaneTest, HorizontalFieldOfViewFollowsTheAspect) {
    const float quarterTurn = std::numbers::pi_v<float> / 2;
    EXPECT_NEAR(controller.GetHorizontalFOVRad(quarterTurn), quarterTurn, 1e-6);
    scene.SetScreenSize(200, 100);
    // The aspect scales the tangent of the half angle, not the angle: tan(45°) * 2 gives 2 *
    // atan(2), about 127 degrees.
    EXPECT_NEAR(controller.GetHorizontalFOVRad(quarterTurn), 2 * std::atan(2.0f), 1e-6);
}

}  // namespace
}  // namespace siteview::testing
