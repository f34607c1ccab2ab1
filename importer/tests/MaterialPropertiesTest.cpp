// Every metallic-roughness property of an imported material, followed from
// the file to the frame's draw list: factors, each map with its placement,
// the emissive strength, and the tangents a normal-mapped mesh is given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "importer/FileLoader.h"
#include "importer/GltfImporter.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

// Splices a material into the glTF text of a box, imports it through the scene's routines and
// checks what reaches the mesh draw of the next frame. ImportAndDraw does that work for every
// test: it writes the files, starts ImportInto, runs until it reports done, renders once more and
// returns the draw. The tests then compare the draw's material and mesh with the numbers in the
// JSON. This text must equal the material section of MakeBox character for character, because it
// is searched for and replaced.
constexpr const char* BOX_MATERIAL =
    "\"materials\":[{\"name\":\"Painted\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[1,0.5,0.25,1],"
    "\"baseColorTexture\":{\"index\":0}}}],\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"box.png\"}]";

// Five one-pixel images, told apart by their red byte (10, 20, ... 50).
constexpr const char* FULL_MATERIAL =
    "\"materials\":[{\"name\":\"Full\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[0.2,0.4,0.6,0.8],"
    "\"baseColorTexture\":{\"index\":0,\"extensions\":{\"KHR_texture_transform\":"
    "{\"offset\":[0.25,0.5],\"scale\":[2,3],\"rotation\":0.5}}},"
    "\"metallicFactor\":0.3,\"roughnessFactor\":0.7,\"metallicRoughnessTexture\":{\"index\":1}},"
    "\"normalTexture\":{\"index\":2,\"scale\":0.5,\"extensions\":{\"KHR_texture_transform\":{\"scale\":[4,4]}}},"
    "\"occlusionTexture\":{\"index\":3,\"strength\":0.6},"
    "\"emissiveFactor\":[1,0.5,0.25],\"emissiveTexture\":{\"index\":4},"
    "\"extensions\":{\"KHR_materials_emissive_strength\":{\"emissiveStrength\":4}}}],"
    "\"textures\":[{\"source\":0},{\"source\":1},{\"source\":2},{\"source\":3},{\"source\":4}],"
    "\"images\":[{\"uri\":\"m0.png\"},{\"uri\":\"m1.png\"},{\"uri\":\"m2.png\"},{\"uri\":\"m3.png\"},"
    "{\"uri\":\"m4.png\"}],"
    "\"extensionsUsed\":[\"KHR_texture_transform\",\"KHR_materials_emissive_strength\"]";

// Turns the outcome of the import into plain values, so a failure is compared as text instead of
// escaping through the scheduler. The parameters are references held across the co_await, so the
// importer, flag and string must outlive the routine.
Routine ImportInto(GltfImporter& importer, bool& done, std::string& error) {
    try {
        co_await importer.ImportScene();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Set after a failure as well as a success, so the caller's wait ends either way and error
    // tells the two apart.
    done = true;
}

// Where glTF places engine uv p: flipped into glTF's space (v down),
// offset + rotate(scale * q) as the extension defines it, flipped back.
Vec2 GltfPlacement(Vec2 p, Vec2 offset, Vec2 scale, float rotation) {
    // For the base map's offset (0.25, 0.5), scale (2, 3) and rotation 0.5, uv (0, 0) gives q =
    // (0, 3). With c about 0.878 and s about 0.479 the result is about (1.688, -2.133).
    const Vec2 q{p.x * scale.x, (1 - p.y) * scale.y};
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    return {offset.x + c * q.x + s * q.y, 1 - (offset.y - s * q.x + c * q.y)};
}

// A missing or empty texture gives 0, which no test image uses (they start at 10), so an absent
// map can't pass for a loaded one.
uint8_t RedOf(const std::shared_ptr<Texture>& texture) {
    return texture && !texture->Pixels().empty() ? texture->Pixels()[0] : 0;
}

class MaterialPropertiesTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;
    testing::RoutineRunner runner;
    LogCapture log;
    // Declared after log, so it is built once log exists and destroyed before it.
    LogSinkScope logScope{log};

    // The one mesh draw of a frame after importing the box with this material.
    MeshDraw ImportAndDraw(const std::string& material = FULL_MATERIAL) {
        std::string json = testing::MakeBox().json;
        // If the text is not found, the EXPECT only records it and replace then throws
        // std::out_of_range, since npos lies past the end of the string.
        const size_t at = json.find(BOX_MATERIAL);
        EXPECT_NE(at, std::string::npos);
        json.replace(at, std::string(BOX_MATERIAL).size(), material);
        folder.Write("full.gltf", json);
        folder.Write("box.bin", testing::MakeBox().bin);
        // All five images are written whatever the material, so a material passed in may name any
        // of m0.png to m4.png.
        for (int i = 0; i < 5; ++i) {
            const uint8_t red = static_cast<uint8_t>(10 * (i + 1));
            folder.Write("m" + std::to_string(i) + ".png", testing::EncodePng(1, 1, {red, 128, 128, 255}));
        }
        SceneObject& holder = runner.scene.CreateObject("Model");
        GltfImporter importer("full.gltf", std::make_shared<FileLoader>(folder.Path()),
                              ImportScheduler::FindOrAdd(holder));
        importer.settings.sceneParent = holder.SelfRef();
        runner.scene.CreateObject("Camera").AddComponent<Camera>().isMain = true;
        bool done = false;
        std::string error;
        // The routine refers to the locals importer, done and error, so it is run to its end here,
        // before they leave scope.
        runner.scene.Routines().Start(ImportInto(importer, done, error));
        EXPECT_TRUE(runner.RunUntil(done));
        EXPECT_EQ(error, "");
        // Runs one more frame after the import has finished, so the draw list read below comes
        // from a frame that had the whole model.
        runner.Frame();
        const std::vector<FrameDrawList>& frame = runner.scene.LastFrame();
        EXPECT_EQ(frame.size(), 1u);
        // The ASSERT macros need a function returning void, so this records a failure and returns
        // an empty draw, which the tests' own null checks then stop at.
        if (frame.empty() || frame[0].meshes.size() != 1) {
            ADD_FAILURE() << "expected one mesh draw";
            return {};
        }
        return frame[0].meshes[0];
    }
};

TEST_F(MaterialPropertiesTest, EveryPropertyReachesTheDrawList) {
    const MeshDraw draw = ImportAndDraw();
    ASSERT_NE(draw.material, nullptr);
    const Material& material = *draw.material;
    EXPECT_EQ(material.color, Color(0.2f, 0.4f, 0.6f, 0.8f));
    EXPECT_TRUE(material.colorIsLinear);
    EXPECT_EQ(RedOf(material.mainTexture), 10);
    EXPECT_FLOAT_EQ(material.metallic, 0.3f);
    EXPECT_FLOAT_EQ(material.roughness, 0.7f);
    EXPECT_EQ(RedOf(material.metallicRoughnessMap.texture), 20);
    EXPECT_EQ(RedOf(material.normalMap.texture), 30);
    EXPECT_FLOAT_EQ(material.normalScale, 0.5f);
    EXPECT_EQ(RedOf(material.occlusionMap.texture), 40);
    EXPECT_FLOAT_EQ(material.occlusionStrength, 0.6f);
    EXPECT_EQ(RedOf(material.emissionMap.texture), 50);
    // The strength is already multiplied in: the factor (1, 0.5, 0.25) times 4 gives (4, 2, 1).
    EXPECT_FLOAT_EQ(material.emission.r, 4);
    EXPECT_FLOAT_EQ(material.emission.g, 2);
    EXPECT_FLOAT_EQ(material.emission.b, 1);

    struct Placement {
        const char* map;
        const UvTransform& transform;
        Vec2 offset, scale;
        float rotation;
    };
    // Maps without KHR_texture_transform must come out as the identity: with no offset, scale 1
    // and no rotation, GltfPlacement returns uv unchanged, as 1 - (1 - v) is v. The normal map
    // gives only a scale, so its offset and rotation keep their defaults.
    const Placement placements[] = {
        {"base", material.mainTextureTransform, {0.25f, 0.5f}, {2, 3}, 0.5f},
        {"normal", material.normalMap.transform, {}, {4, 4}, 0},
        {"metallic-roughness", material.metallicRoughnessMap.transform, {}, {1, 1}, 0},
        {"occlusion", material.occlusionMap.transform, {}, {1, 1}, 0},
        {"emission", material.emissionMap.transform, {}, {1, 1}, 0},
    };
    for (const Placement& placement : placements) {
        // These three points are not on one line, so together they pin down offset, scale,
        // rotation and the flip of v; an affine map that agrees at all three agrees everywhere.
        for (const Vec2 uv : {Vec2(0, 0), Vec2(1, 0), Vec2(0.3f, 0.8f)}) {
            const Vec2 expected = GltfPlacement(uv, placement.offset, placement.scale, placement.rotation);
            const Vec2 actual = placement.transform.Apply(uv);
            EXPECT_NEAR(actual.x, expected.x, 1e-5f) << placement.map;
            EXPECT_NEAR(actual.y, expected.y, 1e-5f) << placement.map;
        }
    }
}

// Factors outside their ranges are brought into them; the emission exceeds
// 1 only through its strength.
TEST_F(MaterialPropertiesTest, FactorsOutOfRangeAreClamped) {
    const MeshDraw draw = ImportAndDraw(
        "\"materials\":[{\"pbrMetallicRoughness\":{\"metallicFactor\":3,\"roughnessFactor\":-1},"
        "\"occlusionTexture\":{\"index\":0,\"strength\":5},\"emissiveFactor\":[2,-1,0.5],"
        "\"extensions\":{\"KHR_materials_emissive_strength\":{\"emissiveStrength\":2}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"m0.png\"}]");
    ASSERT_NE(draw.material, nullptr);
    EXPECT_FLOAT_EQ(draw.material->metallic, 1);
    EXPECT_FLOAT_EQ(draw.material->roughness, 0);
    EXPECT_FLOAT_EQ(draw.material->occlusionStrength, 1);
    // The factor is clamped before the strength is applied: (2, -1, 0.5) becomes (1, 0, 0.5), and
    // times 2 gives (2, 0, 1). Clamping after the product would give red 1, and no clamping would
    // give 4.
    EXPECT_EQ(draw.material->emission, Color(2, 0, 1, 1));
}

// Relies on the default material's normal map. Each tangent must have unit length and be
// perpendicular to its vertex's normal, with w exactly 1 or -1, since w is only the sign that
// orients the bitangent.
TEST_F(MaterialPropertiesTest, ANormalMappedMeshWithoutTangentsGetsThem) {
    const MeshDraw draw = ImportAndDraw();
    ASSERT_NE(draw.mesh, nullptr);
    const Mesh& mesh = *draw.mesh;
    // Asserted rather than expected, because the loop below uses one index for the tangents and
    // the per-vertex normals.
    ASSERT_EQ(mesh.Tangents().size(), mesh.Vertices().size());
    for (size_t i = 0; i < mesh.Tangents().size(); ++i) {
        const Vec4& tangent = mesh.Tangents()[i];
        const Vec3 direction{tangent.x, tangent.y, tangent.z};
        EXPECT_NEAR(direction.Magnitude(), 1, 1e-4f) << i;
        EXPECT_NEAR(Vec3::Dot(direction, mesh.Normals()[i]), 0, 1e-4f) << i;
        EXPECT_TRUE(tangent.w == 1 || tangent.w == -1) << i;
    }
}

}  // namespace
}  // namespace siteview
