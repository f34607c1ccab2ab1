// Tests of the ray query over box colliders (order, filters, degenerate rays)
// and of the world bounds it tests against.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/RayQuery.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

BoxCollider& AddBox(Scene& scene, const char* name, const Vec3& position) {
    SceneObject& object = scene.CreateObject(name);
    object.transform.SetPosition(position);
    return object.AddComponent<BoxCollider>();
}

std::vector<std::string> HitNames(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits) names.push_back(hit.collider->Object().Name());
    return names;
}

TEST(RayQueryTest, ReturnsEveryActiveHitNearestFirst) {
    testing::RoutineRunner runner;
    Scene& scene = runner.scene;
    AddBox(scene, "far", {0, 0, 20});
    AddBox(scene, "near", {0, 0, 5});
    AddBox(scene, "aside", {5, 0, 10});
    AddBox(scene, "hidden", {0, 0, 8}).Object().SetActive(false);
    AddBox(scene, "behind", {0, 0, -5});
    AddBox(scene, "around", {0, 0, 0});
    SceneObject& destroyed = AddBox(scene, "destroyed", {0, 0, 12}).Object();
    scene.Destroy(destroyed);

    const Ray ray({0, 0, 0}, {0, 0, 1});
    const std::vector<RaycastHit> hits = Physics::RaycastAll(scene, ray);
    EXPECT_EQ(HitNames(hits), (std::vector<std::string>{"around", "near", "far"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(hits[1].distance, 4.5f);
    EXPECT_EQ(hits[1].point, Vec3(0, 0, 4.5f));

    EXPECT_EQ(HitNames(Physics::RaycastAll(scene, ray, 10)), (std::vector<std::string>{"around", "near"}));
    EXPECT_TRUE(Physics::RaycastAll(scene, Ray({0, 0, 0}, {0, 0, 0})).empty());
    EXPECT_TRUE(Physics::RaycastAll(scene, ray, std::numeric_limits<float>::quiet_NaN()).empty());
}

// A box 4 x 1 x 2 centred at (1, 0, 0), scaled by 2 along x and turned 90
// degrees about y under a parent at (10, 0, 0), spans 2 along x and 8 along z
// around (10, 0, -2); a ray along x through that span hits it where it
// enters.
TEST(RayQueryTest, TestsTheWorldBoundsOfRotatedScaledBoxes) {
    testing::RoutineRunner runner;
    SceneObject& parent = runner.scene.CreateObject("Parent");
    parent.transform.SetLocalPosition({10, 0, 0});
    parent.transform.SetLocalRotation(Quat::AngleAxis(90, Vec3::Up()));
    SceneObject& child = runner.scene.CreateObject("Child", &parent);
    child.transform.SetLocalScale({2, 1, 1});
    auto& collider = child.AddComponent<BoxCollider>();
    collider.size = {4, 1, 2};
    collider.center = {1, 0, 0};

    const Bounds bounds = collider.WorldBounds();
    EXPECT_NEAR(bounds.center.x, 10, 1e-4f);
    EXPECT_NEAR(bounds.center.z, -2, 1e-4f);
    EXPECT_NEAR(bounds.Size().x, 2, 1e-4f);
    EXPECT_NEAR(bounds.Size().y, 1, 1e-4f);
    EXPECT_NEAR(bounds.Size().z, 8, 1e-4f);

    const std::vector<RaycastHit> hits = Physics::RaycastAll(runner.scene, Ray({0, 0, -5.5f}, {1, 0, 0}));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 9, 1e-4f);

    // Turned 45 degrees, a unit cube's world box grows to the diagonal.
    SceneObject& turned = runner.scene.CreateObject("Turned");
    turned.transform.SetLocalRotation(Quat::AngleAxis(45, Vec3::Up()));
    const Bounds diagonal = turned.AddComponent<BoxCollider>().WorldBounds();
    EXPECT_NEAR(diagonal.Size().x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(diagonal.Size().y, 1, 1e-4f);
    EXPECT_NEAR(diagonal.Size().z, std::sqrt(2.0f), 1e-4f);
}

}  // namespace
}  // namespace siteview
