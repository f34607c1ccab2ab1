// Transforms: world and local placement under rotated, scaled parents.
#include <gtest/gtest.h>

#include "engine/tests/SceneTestSupport.h"

namespace siteview::testing {
namespace {

// Rotations pass through trigonometry, so results are compared within 1e-4. Angles are compared as
// plain numbers, which means 360 would not match 0.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A child at local (x, y, z) comes out at world (10 + 2z, 2y, -2x): yaw 90 takes +z to +x and +x
// to -z, the scale doubles, and the parent's position is added last.
struct Hierarchy : SceneFixture {
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = scene.CreateObject("child", &parent);

    Hierarchy() {
        parent.transform.SetPosition({10, 0, 0});
        parent.transform.SetEulerAngles({0, 90, 0});
        parent.transform.SetLocalScale({2, 2, 2});
    }
};

TEST(Transform, WorldFollowsRotatedScaledParent) {
    Hierarchy h;
    h.child.transform.SetLocalPosition({0, 0, 1});
    // Yaw 90 turns +z to +x; the parent's scale doubles the offset.
    ExpectNear(h.child.transform.Position(), {12, 0, 0});
    ExpectNear(h.child.transform.EulerAngles(), {0, 90, 0});
    ExpectNear(h.child.transform.LossyScale(), {2, 2, 2});
    ExpectNear(h.child.transform.Forward(), {1, 0, 0});
}

TEST(Transform, WorldSettersDeriveLocalValues) {
    Hierarchy h;
    // Relative to the parent the point is (0, 4, 0). Yaw leaves y alone and the scale of 2 halves
    // it, giving local (0, 2, 0).
    h.child.transform.SetPosition({10, 4, 0});
    ExpectNear(h.child.transform.LocalPosition(), {0, 2, 0});
    // World yaw 180 less the parent's 90 leaves a local yaw of 90.
    h.child.transform.SetEulerAngles({0, 180, 0});
    ExpectNear(h.child.transform.LocalEulerAngles(), {0, 90, 0});
}

TEST(Transform, ReparentingKeepsWorldPlacement) {
    Hierarchy h;
    SceneObject& loose = h.scene.CreateObject("loose");
    loose.transform.SetPosition({5, 1, 2});
    loose.transform.SetEulerAngles({10, 20, 30});
    // The world placement is kept by default, so the local scale has to become 1 / 2 = 0.5 to
    // cancel the parent's 2.
    ASSERT_TRUE(loose.SetParent(&h.parent));
    ExpectNear(loose.transform.Position(), {5, 1, 2});
    ExpectNear(loose.transform.EulerAngles(), {10, 20, 30});
    ExpectNear(loose.transform.LossyScale(), {1, 1, 1});
    ExpectNear(loose.transform.LocalScale(), {0.5f, 0.5f, 0.5f});

    // Without a parent, local and world are the same, so the kept world position now appears as
    // the local one.
    ASSERT_TRUE(loose.SetParent(nullptr));
    ExpectNear(loose.transform.LocalPosition(), {5, 1, 2});
}

TEST(Transform, ReparentingWithoutKeepingMovesWithTheNewParent) {
    Hierarchy h;
    SceneObject& loose = h.scene.CreateObject("loose");
    loose.transform.SetPosition({0, 0, 1});
    // The local (0, 0, 1) stays and is now read through the parent: 10 + 2 * 1 = 12 along x.
    ASSERT_TRUE(loose.SetParent(&h.parent, false));
    ExpectNear(loose.transform.Position(), {12, 0, 0});
}

TEST(Transform, NonFiniteValuesNeverReachThePlacement) {
    Hierarchy h;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    h.child.transform.SetLocalPosition({1, 2, 3});
    // One bad component rejects the whole vector: the zeros passed beside NaN and infinity don't
    // get through either, and (1, 2, 3) survives exactly.
    h.child.transform.SetPosition({nan, 0, 0});
    h.child.transform.SetLocalPosition({0, inf, 0});
    h.child.transform.SetEulerAngles({nan, 0, 0});
    h.child.transform.SetLocalScale({inf, 1, 1});
    EXPECT_EQ(h.child.transform.LocalPosition(), Vec3(1, 2, 3));
    ExpectNear(h.child.transform.LocalEulerAngles(), {0, 0, 0});
    EXPECT_EQ(h.child.transform.LocalScale(), Vec3(1, 1, 1));
}

}  // namespace
}  // namespace siteview::testing
