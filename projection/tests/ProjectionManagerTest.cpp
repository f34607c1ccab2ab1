// ProjectionManager: plane placement, the size rule and image textures,
// checked on the scene objects the host commands leave behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bridge/MessageDispatcher.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "projection/ProjectionManagerAndroid.h"
#include "testing/TemporaryFolder.h"

namespace siteview {
namespace {

using Lines = std::vector<std::string>;

// A 3 x 2 PNG, every pixel red at half alpha.
const std::vector<uint8_t> HALF_RED_PNG{
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xd0, 0x00, 0xc3, 0x0c, 0xc8, 0x1c, 0x00, 0x79, 0x43, 0x08,
    0xfb, 0x59, 0xdc, 0x27, 0x68, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Runs the plane registry in a real scene with a captured log and a temporary folder for image
// files. Tests act through host commands or direct calls, then check the child objects, their
// materials and the exact log lines. The manager is declared last because its creation needs the
// scene, and by then the log capture is in place. Send addresses the name the manager gives
// itself, not "planes".
struct ProjectionScene {
    VirtualClock clock;
    Scene scene{clock};
    MessageDispatcher dispatcher{scene};
    LogCapture log;
    LogSinkScope logScope{log};
    testing::TemporaryFolder folder;
    ProjectionManagerAndroid& manager = scene.CreateObject("planes").AddComponent<ProjectionManagerAndroid>();

    void Send(const std::string& method, const std::string& payload) {
        dispatcher.Dispatch("ProjectionManager", method, payload);
    }

    SceneObject& Plane() {
        // EXPECT only records a wrong count and lets the test go on; with no child at all, at(0)
        // then throws.
        EXPECT_EQ(manager.Object().Children().size(), 1u);
        return *manager.Object().Children().at(0);
    }

    std::shared_ptr<Material> MaterialOf(SceneObject& plane) {
        // Returned as a shared pointer so that a test can hold a material and later compare
        // identity.
        return plane.GetComponent<MeshRenderer>()->sharedMaterials.at(0);
    }
};

TEST(ProjectionManager, ANewPlaneIsADefaultPrimitiveTurnedHalfAroundUnderTheManager) {
    ProjectionScene s;
    EXPECT_EQ(s.manager.Object().Name(), "ProjectionManager");
    EXPECT_TRUE(s.manager.AddProjection("p1"));
    // The second add must fail without making an object; Plane's check for a single child confirms
    // that.
    EXPECT_FALSE(s.manager.AddProjection("p1"));
    SceneObject& plane = s.Plane();
    EXPECT_EQ(plane.Parent(), &s.manager.Object());
    EXPECT_NEAR(plane.transform.EulerAngles().y, 180, 1e-3);
    EXPECT_EQ(plane.transform.LocalScale(), Vec3(1, 1, 1));
    // Compares addresses: the plane must use the one shared standard shader, not an equal copy.
    EXPECT_EQ(&s.MaterialOf(plane)->GetShader(), &Shader::Standard());
    EXPECT_NE(plane.GetComponent<BoxCollider>(), nullptr);
    EXPECT_TRUE(s.manager.IsInstantiate("p1"));
    EXPECT_TRUE(s.manager.IsShowing("p1"));
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:add projection success,id:p1", "I:already exist projection:p1"}));
}

TEST(ProjectionManager, SizesAreWholeUnitsOverTenWithAFlatYScale) {
    ProjectionScene s;
    s.manager.AddProjection("p1");
    s.Send("SetProjectionSize", "p1^56^77");
    // 56 / 10 = 5.6 and 77 / 10 = 7.7, with y flat at 0.
    EXPECT_EQ(s.Plane().transform.LocalScale(), Vec3(5.6f, 0, 7.7f));
    // Neither a fraction nor 2147483648, one above the largest int, is accepted, so the scale of
    // the first command must remain.
    s.Send("SetProjectionSize", "p1^56.5^77");
    s.Send("SetProjectionSize", "p1^1^2147483648");
    EXPECT_EQ(s.Plane().transform.LocalScale(), Vec3(5.6f, 0, 7.7f));
    // The smallest int is still accepted: -2147483648 / 10 = -214748364.8. A zero height gives
    // scale 0.
    s.Send("SetProjectionSize", "p1^-2147483648^0");
    EXPECT_EQ(s.Plane().transform.LocalScale(), Vec3(-214748364.8f, 0, 0));
}

TEST(ProjectionManager, ATextureIsTheFilesPictureUnlitAndBlended) {
    ProjectionScene s;
    const std::string path = s.folder.Write("plan.png", HALF_RED_PNG);
    s.manager.AddProjection("p1", path, true, {1, 2, 3}, 56, 77);
    SceneObject& plane = s.Plane();
    EXPECT_EQ(plane.transform.Position(), Vec3(1, 2, 3));
    const std::shared_ptr<Material> material = s.MaterialOf(plane);
    EXPECT_EQ(&material->GetShader(), &Shader::UnlitTransparentTexture());
    EXPECT_TRUE(material->receivesShadows) << "a site plan must show the buildings' shadows";
    ASSERT_NE(material->mainTexture, nullptr);
    // The picture's own size, not the 56 x 77 of the plane.
    EXPECT_EQ(material->mainTexture->Width(), 3);
    EXPECT_EQ(material->mainTexture->Height(), 2);
    // Byte 3 is the alpha of the first pixel; 128 of 255 is the picture's half alpha.
    EXPECT_EQ(material->mainTexture->Pixels().at(3), 128);
    // The lines also fix the order of the steps: add, position, size, texture.
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:add projection success,id:p1", "I:set projection p1 position:(1.0, 2.0, 3.0)",
                                     "I:set projection p1 size:56,77", "I:set projection p1 texture:" + path}));

    // Each texture command makes a material of its own.
    s.Send("SetProjectionTextureAndroid", "p1^" + path);
    // The test still holds the first material, so its address cannot have been reused and a
    // different pointer really means a different material.
    EXPECT_NE(s.MaterialOf(plane), material);
}

TEST(ProjectionManager, AnUnreadableFileOrAnAssetPathKeepsThePlanesMaterial) {
    ProjectionScene s;
    const std::string notAPicture = s.folder.Write("plan.png", std::vector<uint8_t>{'n', 'o'});
    s.manager.AddProjection("p1");
    const std::shared_ptr<Material> original = s.MaterialOf(s.Plane());
    // Drops the line of the add, so that the count below covers just the four texture attempts.
    s.log.Clear();

    // Three ways to fail: bytes that do not decode, a directory and a missing file. Each exception
    // ends as a logged command failure instead of reaching the test.
    s.Send("SetProjectionTextureAndroid", "p1^" + notAPicture);
    s.Send("SetProjectionTextureAndroid", "p1^" + s.folder.Path().string());
    s.Send("SetProjectionTextureAndroid", "p1^" + (s.folder.Path() / "missing.png").string());
    // Called directly, because the texture command always passes its text as a file path.
    s.manager.SetPlaneProjection("p1", "plans/site.png", false);
    EXPECT_EQ(s.MaterialOf(s.Plane()), original);
    const Lines lines = s.log.Tagged();
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // rest of the message open.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i].rfind("E:command failed:", 0), 0u) << lines[i];
    EXPECT_EQ(lines[3], "I:set projection p1 texture:plans/site.png");
}

TEST(ProjectionManager, HiddenPlanesStayRemovedPlanesGo) {
    ProjectionScene s;
    s.manager.AddProjection("p1");
    s.manager.AddProjection("p2");
    s.Send("SetShowAndroid", "p1^false");
    EXPECT_FALSE(s.manager.IsShowing("p1"));
    EXPECT_TRUE(s.manager.IsInstantiate("p1"));
    s.Send("RemoveAndroid", "p1");
    // Checked before any frame has run: a removed id must be unknown at once.
    EXPECT_FALSE(s.manager.IsInstantiate("p1"));
    EXPECT_FALSE(s.manager.IsShowing("p1"));
    s.manager.RemoveAll();
    EXPECT_FALSE(s.manager.IsInstantiate("p2"));
    // The child list is examined only after a frame, unlike the ids, which must be gone
    // immediately.
    s.scene.RunFrame(1.0 / 60);
    EXPECT_TRUE(s.manager.Object().Children().empty());
    // The last line comes from IsShowing on the removed p1. IsInstantiate and RemoveAll add none.
    EXPECT_EQ(s.log.Tagged(), (Lines{"I:add projection success,id:p1", "I:add projection success,id:p2",
                                     "I:set projection p1 show:False", "I:set projection p1remove",
                                     "I:plane doesn't exist,id:p1"}));
}

}  // namespace
}  // namespace siteview
