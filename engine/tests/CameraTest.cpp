// Camera: projections and the conversions between world and screen.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/math/MathUtil.h"
#include "engine/tests/SceneTestSupport.h"

namespace siteview::testing {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct CameraFixture : SceneFixture {
    // Initialised after the SceneFixture base, whose scene it needs, and before the constructor
    // body that places it.
    Camera& camera = scene.CreateObject("camera").AddComponent<Camera>();

    CameraFixture() {
        // The expectations below come from this size: the centre is (640, 360) and the aspect is
        // 1280 / 720.
        scene.SetScreenSize(1280, 720);
        camera.GetTransform().SetPosition({0, 50, -50});
        camera.GetTransform().SetEulerAngles({45, 0, 0});
    }
};

TEST(Camera, TheViewCentreLooksAlongForward) {
    CameraFixture f;
    const Vec3 ahead = f.camera.GetTransform().Position() + f.camera.GetTransform().Forward() * 10;
    // The z of a screen point is the distance along forward, here the 10 units stepped ahead.
    ExpectNear(f.camera.WorldToScreenPoint(ahead), {640, 360, 10});
    // Tilted 45 degrees down from (0, 50, -50), the centre ray meets the ground at the origin.
    const Ray ray = f.camera.ScreenPointToRay({640, 360, 0});
    ExpectNear(ray.direction, Vec3(0, -1, 1).Normalized());
    // The eye is 50 * sqrt(2), about 70.71, from the origin. The ray starts on the near plane, not
    // at the eye, so that much of the way is already covered.
    ExpectNear(ray.GetPoint(50 * std::sqrt(2.0f) - f.camera.nearClipPlane), {0, 0, 0});
}

TEST(Camera, ScreenAndWorldPointsRoundTripInBothProjections) {
    for (bool orthographic : {false, true}) {
        CameraFixture f;
        f.camera.orthographic = orthographic;
        f.camera.orthographicSize = 20;
        // Two opposite corners and an inner point, each at its own depth, so a mix-up of axes or a
        // lost depth shows.
        for (const Vec3& screen : {Vec3(0, 0, 5), Vec3(1280, 720, 30), Vec3(100, 600, 0.5f)}) {
            const Vec3 world = f.camera.ScreenToWorldPoint(screen);
            // Errors are measured in pixels here, up to 1280, so the tolerance is wider than the
            // default.
            ExpectNear(f.camera.WorldToScreenPoint(world), screen, 1e-2f);
        }
    }
}

TEST(Camera, PerspectiveEdgesFollowTheVerticalFieldOfViewAndTheAspect) {
    CameraFixture f;
    f.camera.GetTransform().SetEulerAngles({0, 0, 0});
    const float depth = 10;
    // Half of a 60 degree vertical field of view, which the fixture leaves at the camera's
    // default: 10 * tan(30) is about 5.77.
    const float halfHeight = depth * std::tan(30 * DEG2RAD);
    const Vec3 origin = f.camera.GetTransform().Position();
    ExpectNear(f.camera.WorldToScreenPoint(origin + Vec3(0, halfHeight, depth)), {640, 720, depth});
    // The half width is the half height times the aspect, about 10.26, which lands on the left
    // edge, x = 0.
    ExpectNear(f.camera.WorldToScreenPoint(origin + Vec3(-halfHeight * 1280 / 720, 0, depth)), {0, 360, depth});
}

TEST(Camera, PointsBehindHaveNegativeDepth) {
    CameraFixture f;
    const Vec3 behind = f.camera.GetTransform().Position() - f.camera.GetTransform().Forward() * 5;
    EXPECT_LT(f.camera.WorldToScreenPoint(behind).z, 0);
}

TEST(Camera, OrthographicRaysAreParallelToForward) {
    CameraFixture f;
    f.camera.orthographic = true;
    const Ray left = f.camera.ScreenPointToRay({0, 360, 0});
    const Ray right = f.camera.ScreenPointToRay({1280, 360, 0});
    ExpectNear(left.direction, f.camera.GetTransform().Forward());
    ExpectNear(right.direction, f.camera.GetTransform().Forward());
    // The 5 is the default orthographicSize, half the view's height. The full width is 2 * 5 *
    // 1280 / 720, about 17.78.
    EXPECT_NEAR(Vec3::Distance(left.origin, right.origin), 2 * 5 * 1280.0f / 720, 1e-3f);
}

TEST(Camera, MainCameraIsTheFirstActiveFlaggedOne) {
    SceneFixture f;
    EXPECT_EQ(f.scene.MainCamera(), nullptr);
    Camera& first = f.scene.CreateObject("first").AddComponent<Camera>();
    Camera& second = f.scene.CreateObject("second").AddComponent<Camera>();
    // The second camera is flagged before the first, so the switch below shows that creation order
    // decides, not the order of flagging.
    second.isMain = true;
    EXPECT_EQ(f.scene.MainCamera(), &second);
    first.isMain = true;
    EXPECT_EQ(f.scene.MainCamera(), &first);
    // Its flag stays set; being inactive is enough to pass the role on.
    first.Object().SetActive(false);
    EXPECT_EQ(f.scene.MainCamera(), &second);
}

}  // namespace
}  // namespace siteview::testing
