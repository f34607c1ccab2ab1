// Golden images of the physically based shading, each a small scene built in
// code under the default sun and sky:
//   - two rows of spheres, metallic 0 to 1 above, roughness 0 to 1 below;
//   - a box whose normal map raises ridges across each face;
//   - an emissive face beside a face darkened by its occlusion map, both
//     turned away from the sun;
//   - a box casting its shadow on the ground, and the map kept while it
//     stands still, redrawn when it moves;
//   - a box casting its shadow on an unlit textured ground that receives
//     shadows, darkened where it is opaque and untouched where it is clear;
//   - an unlit textured material, which looks the same under the basic
//     shading (the unchanged unlit path) as under the physical one.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "engine/camera/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "render/tests/GlTestSupport.h"

namespace siteview::testing {
namespace {

constexpr int WIDTH = 160;
constexpr int HEIGHT = 120;

// A unit-diameter sphere of rings x segments quads, with normals and uv.
std::shared_ptr<Mesh> MakeSphere(int rings = 16, int segments = 24) {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<uint32_t> triangles;
    const float pi = std::numbers::pi_v<float>;
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = pi * static_cast<float>(ring) / static_cast<float>(rings);
        for (int segment = 0; segment <= segments; ++segment) {
            const float azimuth = 2 * pi * static_cast<float>(segment) / static_cast<float>(segments);
            const Vec3 normal(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
            vertices.push_back(normal * 0.5f);
            normals.push_back(normal);
            uv.emplace_back(static_cast<float>(segment) / static_cast<float>(segments),
                            1 - static_cast<float>(ring) / static_cast<float>(rings));
        }
    }
    const auto at = [segments](int ring, int segment) { return static_cast<uint32_t>(ring * (segments + 1) + segment); };
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            triangles.insert(triangles.end(), {at(ring, segment), at(ring, segment + 1), at(ring + 1, segment + 1),
                                               at(ring, segment), at(ring + 1, segment + 1), at(ring + 1, segment)});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUv(std::move(uv));
    mesh->SetTriangles(std::move(triangles));
    return mesh;
}

class ShadingGoldenGlTest : public GlTest {
protected:
    ShadingGoldenGlTest() {
        scene_.SetScreenSize(WIDTH, HEIGHT);
        SceneObject& cameraObject = scene_.CreateObject("Camera");
        cameraObject.transform.SetPosition({0, 1.1f, -3.4f});
        cameraObject.transform.SetEulerAngles({15, 0, 0});
        camera_ = &cameraObject.AddComponent<Camera>();
        camera_->isMain = true;
        camera_->fieldOfView = 45;
    }

    // The colours given here are linear base colours, as a model's are.
    Material& Add(SceneObject& object, const Vec3& position, const Vec3& euler = {}) {
        object.transform.SetPosition(position);
        object.transform.SetEulerAngles(euler);
        Material& material = *object.GetComponent<MeshRenderer>()->GetMaterial();
        material.colorIsLinear = true;
        return material;
    }

    Material& AddSphere(const Vec3& position, float diameter) {
        SceneObject& sphere = CreateCube(scene_, "Sphere");
        sphere.GetComponent<MeshHolder>()->mesh = MakeSphere();
        sphere.transform.SetLocalScale({diameter, diameter, diameter});
        return Add(sphere, position);
    }

    Picture Shoot() {
        clock_.Advance(1.0 / 60);
        scene_.RunFrame(1.0 / 60);
        return Render(scene_.LastFrame(), WIDTH, HEIGHT);
    }

    VirtualClock clock_;
    Scene scene_{clock_};
    Camera* camera_ = nullptr;
};

TEST_F(ShadingGoldenGlTest, MetallicAndRoughnessRows) {
    camera_->GetTransform().SetPosition({0, 0, -4});
    camera_->GetTransform().SetEulerAngles({0, 0, 0});
    constexpr int COUNT = 5;
    for (int i = 0; i < COUNT; ++i) {
        const float t = static_cast<float>(i) / (COUNT - 1);
        const float x = (t - 0.5f) * 3.2f;
        Material& metal = AddSphere({x, 0.45f, 0}, 0.7f);
        metal.color = Color(1.0f, 0.71f, 0.29f);
        metal.metallic = t;
        metal.roughness = 0.35f;
        Material& rough = AddSphere({x, -0.45f, 0}, 0.7f);
        rough.color = Color(0.6f, 0.03f, 0.02f);
        rough.metallic = 0;
        rough.roughness = t;
    }
    EXPECT_TRUE(MatchesGolden("pbr_spheres", Shoot()));
}

TEST_F(ShadingGoldenGlTest, NormalMappedBox) {
    SceneObject& box = CreateCube(scene_, "Box");
    const std::shared_ptr<Mesh> mesh = box.GetComponent<MeshHolder>()->mesh;
    mesh->RecalculateTangents();
    Material& material = Add(box, {0, 0, 0}, {0, 35, 0});
    material.color = Color(0.7f, 0.7f, 0.72f);
    material.roughness = 0.5f;
    // Ridges across u: the normal leans left, then right, four times a face.
    material.normalMap.texture = MakeTexture(32, [](int x, int) -> std::array<uint8_t, 4> {
        const float lean = std::sin(static_cast<float>(x) / 32 * 8 * std::numbers::pi_v<float>) * 0.7f;
        const float up = std::sqrt(1 - lean * lean);
        return {static_cast<uint8_t>((lean * 0.5f + 0.5f) * 255), 128, static_cast<uint8_t>((up * 0.5f + 0.5f) * 255),
                255};
    });
    EXPECT_TRUE(MatchesGolden("pbr_normal_map", Shoot()));
}

TEST_F(ShadingGoldenGlTest, EmissiveAndOccludedFaces) {
    camera_->GetTransform().SetPosition({0, 0, -3});
    camera_->GetTransform().SetEulerAngles({0, 0, 0});
    // The sun behind the boxes: the faces seen get only the sky's light,
    // which occlusion darkens, and their own.
    scene_.lighting.sunDirection = {0.2f, -0.5f, -1};
    Material& glowing = Add(CreateCube(scene_, "Glowing"), {-0.7f, 0, 0});
    glowing.color = Color(0.1f, 0.1f, 0.1f);
    glowing.emission = Color(1.5f, 0.6f, 0.1f);
    glowing.emissionMap.texture = MakeTexture(16, [](int x, int y) -> std::array<uint8_t, 4> {
        const bool lit = (x / 4 + y / 4) % 2 == 0;
        return {static_cast<uint8_t>(lit ? 255 : 40), static_cast<uint8_t>(lit ? 255 : 40),
                static_cast<uint8_t>(lit ? 255 : 40), 255};
    });
    Material& occluded = Add(CreateCube(scene_, "Occluded"), {0.7f, 0, 0});
    occluded.color = Color(0.8f, 0.8f, 0.8f);
    occluded.occlusionStrength = 1;
    // Dark towards the face's left and bottom edges, as in a corner.
    occluded.occlusionMap.texture = MakeTexture(16, [](int x, int y) -> std::array<uint8_t, 4> {
        const auto value = static_cast<uint8_t>(std::min(255, 40 + std::min(x, y) * 28));
        return {value, value, value, 255};
    });
    EXPECT_TRUE(MatchesGolden("pbr_emissive_occluded", Shoot()));
}

TEST_F(ShadingGoldenGlTest, BoxShadowOnTheGround) {
    camera_->GetTransform().SetPosition({0, 3, -5});
    camera_->GetTransform().SetEulerAngles({30, 0, 0});
    Add(CreatePlane(scene_, "Ground"), {0, 0, 0}).color = Color(0.25f, 0.25f, 0.22f);
    SceneObject& box = CreateCube(scene_, "Box");
    box.transform.SetLocalScale({0.8f, 1.6f, 0.8f});
    Add(box, {0, 0.8f, 0}, {0, 20, 0}).color = Color(0.85f, 0.8f, 0.7f);
    const Picture shadowed = Shoot();
    EXPECT_TRUE(MatchesGolden("pbr_shadow", shadowed));
    scene_.lighting.shadows = false;
    const Picture unshadowed = Shoot();
    // The shadow falls down-sun of the box: the ground there is brighter without it.
    size_t brighter = 0;
    for (size_t at = 0; at + 3 < shadowed.pixels.size(); at += 4) {
        if (unshadowed.pixels[at + 1] > shadowed.pixels[at + 1] + 20) ++brighter;
    }
    EXPECT_GT(brighter, 200u) << "turning shadows off changes nothing";
}

// A still frame keeps its shadow map; once a caster moves, the kept map
// must not show it where it was.
TEST_F(ShadingGoldenGlTest, KeptShadowMapFollowsAMovedCaster) {
    camera_->GetTransform().SetPosition({0, 3, -5});
    camera_->GetTransform().SetEulerAngles({30, 0, 0});
    Add(CreatePlane(scene_, "Ground"), {0, 0, 0}).color = Color(0.25f, 0.25f, 0.22f);
    SceneObject& box = CreateCube(scene_, "Box");
    box.transform.SetLocalScale({0.8f, 1.6f, 0.8f});
    Add(box, {0, 0.8f, 0}, {0, 20, 0});
    const Picture first = Shoot();
    const Picture still = Shoot();
    EXPECT_EQ(GetRenderer().LastFrameStats().shadowDrawCalls, 0) << "a still frame redrew its shadow map";
    EXPECT_EQ(still.pixels, first.pixels);

    box.transform.SetPosition({0.6f, 0.8f, 0.3f});
    const Picture moved = Shoot();
    EXPECT_GT(GetRenderer().LastFrameStats().shadowDrawCalls, 0);
    const std::unique_ptr<Renderer> fresh = Renderer::Create(Shading::PhysicallyBased);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(moved.pixels, Render(*fresh, scene_.LastFrame(), WIDTH, HEIGHT).pixels)
        << "the kept map still shows the box where it was";
}

// A site plan: an unlit textured ground, opaque on its left half and clear
// on its right, under a box whose shadow falls across both halves.
TEST_F(ShadingGoldenGlTest, BoxShadowOnAnUnlitTexturedGround) {
    camera_->GetTransform().SetPosition({0, 3, -5});
    camera_->GetTransform().SetEulerAngles({30, 0, 0});
    camera_->clearColor = Color(0.19f, 0.30f, 0.47f);
    scene_.lighting.sunDirection = {0.6f, -1, -0.5f};
    SceneObject& ground = CreatePlane(scene_, "Plan");
    Material& plan = *ground.GetComponent<MeshRenderer>()->GetMaterial();
    plan.SetShader(Shader::UnlitTransparentTexture());
    plan.renderQueue = 3000;
    plan.color = Color(1, 1, 1, 0.9f);
    SceneObject& box = CreateCube(scene_, "Box");
    box.transform.SetLocalScale({0.8f, 1.6f, 0.8f});
    Add(box, {-0.9f, 0.8f, 0}, {0, 20, 0}).color = Color(0.85f, 0.8f, 0.7f);

    // The right half is always clear; the left half opaque, then clear too.
    for (const uint8_t leftAlpha : {uint8_t{255}, uint8_t{0}}) {
        SCOPED_TRACE(leftAlpha);
        plan.mainTexture = MakeTexture(16, [&](int x, int y) -> std::array<uint8_t, 4> {
            const uint8_t shade = (x / 4 + y / 4) % 2 == 0 ? 200 : 150;
            return {shade, 190, 120, x < 8 ? leftAlpha : uint8_t{0}};
        });
        plan.receivesShadows = true;
        const Picture shadowed = Shoot();
        plan.receivesShadows = false;
        const Picture plain = Shoot();
        size_t darker = 0;
        size_t brighter = 0;
        for (size_t at = 0; at + 3 < shadowed.pixels.size(); at += 4) {
            if (shadowed.pixels[at + 1] + 20 < plain.pixels[at + 1]) ++darker;
            if (shadowed.pixels[at + 1] > plain.pixels[at + 1] + 1) ++brighter;
        }
        EXPECT_EQ(brighter, 0u) << "the shadow lightened the ground";
        if (leftAlpha > 0) {
            EXPECT_GT(darker, 200u) << "no shadow on the opaque half";
            EXPECT_TRUE(MatchesGolden("unlit_ground_shadow", shadowed));
        } else {
            EXPECT_EQ(shadowed.pixels, plain.pixels) << "a clear ground took a shadow";
        }
    }
}

TEST_F(ShadingGoldenGlTest, UnlitMaterialAsInTheBasicShading) {
    camera_->clearColor = Color(0.19f, 0.30f, 0.47f);
    Material& material = Add(CreateCube(scene_, "Unlit"), {0, 0, 0}, {0, 35, 0});
    material.SetShader(Shader::UnlitTransparentTexture());
    material.renderQueue = 3000;
    material.color = Color(1, 0.9f, 0.8f, 0.85f);
    material.mainTexture = MakeTexture(16, [](int x, int y) -> std::array<uint8_t, 4> {
        return {static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), 180, 255};
    });
    material.mainTextureTransform.scale = {2, 2};
    EXPECT_TRUE(MatchesGolden("unlit", Shoot()));

    clock_.Advance(1.0 / 60);
    scene_.RunFrame(1.0 / 60);
    const std::unique_ptr<Renderer> basic = Renderer::Create(Shading::Basic);
    ASSERT_NE(basic, nullptr);
    EXPECT_TRUE(MatchesGolden("unlit", Render(*basic, scene_.LastFrame(), WIDTH, HEIGHT)));
}

}  // namespace
}  // namespace siteview::testing
