// ShadowFit: which draws cast, and where the sun's map lies — over what the
// camera sees of the site, deep enough towards the sun for casters outside
// the view, and nowhere when there is nothing to shadow.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "render/ShadowFit.h"

namespace siteview {
namespace {

// Fits the sun's map to small scenes and checks where world points land in it. The fixture
// supplies a scene with one main camera; a test adds objects or alters the lighting, then calls
// Frame to run a single frame and take its draw list. That list is all FitSunShadow gets besides
// the map's side, so the arranging has to come before Frame. The material test needs no scene and
// asks the casting and receiving rules directly.
struct SiteFixture {
    VirtualClock clock;
    // Built from the clock, which is therefore declared first: members are initialised in order of
    // declaration.
    Scene scene{clock};
    Camera* camera = nullptr;

    // The camera looks along +z, tilted 30 degrees down from height 8. Its central ray meets the
    // ground 8 / tan 30, about 13.9, ahead of z = -12, so near z = 1.9 and close to the origin
    // where the seen box stands.
    SiteFixture() {
        scene.SetScreenSize(320, 240);
        SceneObject& eye = scene.CreateObject("Camera");
        eye.transform.SetPosition({0, 8, -12});
        eye.transform.SetEulerAngles({30, 0, 0});
        camera = &eye.AddComponent<Camera>();
        camera->isMain = true;
    }

    SceneObject& Box(const Vec3& position, const Vec3& size) {
        SceneObject& box = CreateCube(scene, "Box");
        box.transform.SetPosition(position);
        box.transform.SetLocalScale(size);
        return box;
    }

    // Returns a copy of the first draw list, so it outlives later frames. at(0) throws if the
    // frame produced none.
    FrameDrawList Frame() {
        scene.RunFrame(1.0 / 60);
        return scene.LastFrame().at(0);
    }
};

// Where a world point lands in the map's clip space.
Vec3 InMap(const SunShadow& shadow, const Vec3& world) { return shadow.viewProjection.MultiplyPoint(world); }

// Clip space runs from -1 to 1 on all three axes, depth included; the slack absorbs rounding for
// points that lie right on the border.
bool InsideMap(const Vec3& p) {
    const float slack = 1e-4f;
    return p.x >= -1 - slack && p.x <= 1 + slack && p.y >= -1 - slack && p.y <= 1 + slack && p.z >= -1 - slack &&
           p.z <= 1 + slack;
}

// Testing the eight corners is enough for an affine projection: the box and the clip volume are
// both convex, so what lies between the corners is inside too.
void ExpectBoxInsideMap(const SunShadow& shadow, const Bounds& box, const char* what) {
    const Vec3 lo = box.Min();
    const Vec3 hi = box.Max();
    for (const float x : {lo.x, hi.x}) {
        for (const float y : {lo.y, hi.y}) {
            for (const float z : {lo.z, hi.z}) EXPECT_TRUE(InsideMap(InMap(shadow, {x, y, z}))) << what;
        }
    }
}

// A missing material casts like an opaque one. An alpha below 1 does not by itself stop casting:
// the glass at 0.8 casts and also receives.
TEST(ShadowFit, WhichMaterialsCast) {
    Material opaque(Shader::Standard());
    Material faded(Shader::Standard());
    faded.SetInt(MaterialInt::DepthWrite, 0);
    faded.color.a = 0.3f;
    Material glass(Shader::TransparentLit());
    glass.color.a = 0.8f;
    Material unlit(Shader::UnlitTransparentTexture());
    Material lines(Shader::UnlitVertexColor());
    EXPECT_TRUE(CastsShadow(nullptr));
    EXPECT_TRUE(CastsShadow(&opaque));
    EXPECT_FALSE(CastsShadow(&faded));
    EXPECT_TRUE(CastsShadow(&glass));
    EXPECT_FALSE(CastsShadow(&unlit));
    EXPECT_FALSE(CastsShadow(&lines));
    EXPECT_TRUE(ReceivesShadow(&glass));
    EXPECT_FALSE(ReceivesShadow(&unlit));
}

TEST(ShadowFit, CoversTheSeenSiteAndTheCastersUpSun) {
    SiteFixture f;
    CreatePlane(f.scene, "Ground");
    f.Box({0, 1, 0}, {1, 2, 1});
    // High up towards the sun and behind the camera: out of view, yet its
    // shadow falls on the seen ground.
    f.Box(f.scene.lighting.sunDirection.Normalized() * -20, {1, 1, 1});
    const FrameDrawList list = f.Frame();
    // The checks below rely on the draws coming in order of creation: ground, box, then the box
    // up-sun.
    ASSERT_EQ(list.meshes.size(), 3u);
    const std::optional<SunShadow> shadow = FitSunShadow(list, 1024);
    ASSERT_TRUE(shadow.has_value());
    EXPECT_GT(shadow->texelSize, 0);
    ExpectBoxInsideMap(*shadow, *WorldBounds(list.meshes[0]), "ground");
    ExpectBoxInsideMap(*shadow, *WorldBounds(list.meshes[1]), "box on the ground");
    const Bounds upSun = *WorldBounds(list.meshes[2]);
    // Depth alone is checked here, and only against the near side at -1, since that is where a
    // caster towards the sun would be lost.
    EXPECT_GE(InMap(*shadow, upSun.Min()).z, -1) << "a caster out of view is cut off by the near plane";
    EXPECT_GE(InMap(*shadow, upSun.Max()).z, -1) << "a caster out of view is cut off by the near plane";
}

TEST(ShadowFit, NoMapWithoutSomethingToShadow) {
    struct Case {
        const char* name;
        void (*arrange)(SiteFixture&);
    };
    // The box at z = -100 lies behind the camera, which stands at z = -12 and looks the other way.
    // A zero sun direction has no unit vector, so no view can be built from it.
    const Case cases[] = {
        {"shadows off",
         [](SiteFixture& f) {
             CreatePlane(f.scene, "Ground");
             f.scene.lighting.shadows = false;
         }},
        {"only unlit meshes",
         [](SiteFixture& f) {
             CreatePlane(f.scene, "Ground").GetComponent<MeshRenderer>()->GetMaterial()->SetShader(
                 Shader::UnlitTransparentTexture());
         }},
        {"nothing in view", [](SiteFixture& f) { f.Box({0, 0, -100}, {1, 1, 1}); }},
        {"no sun direction",
         [](SiteFixture& f) {
             CreatePlane(f.scene, "Ground");
             f.scene.lighting.sunDirection = Vec3::Zero();
         }},
    };
    for (const Case& c : cases) {
        SiteFixture f;
        c.arrange(f);
        EXPECT_FALSE(FitSunShadow(f.Frame(), 1024).has_value()) << c.name;
    }
}

}  // namespace
}  // namespace siteview
