// Tests of GltfImporter: what a scene import builds (hierarchy, transforms in
// the engine's handedness, meshes, materials, colliders, animations), from
// each file form, how it paces itself over frames, and how it fails.
#include <gtest/gtest.h>

#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/SkinnedMeshRenderer.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "importer/AnimationPlayer.h"
#include "importer/FileLoader.h"
#include "importer/GltfImporter.h"
#include "importer/ImportError.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

using testing::BoxFiles;
using testing::GltfFixture;
using testing::ImagePlacement;
using testing::MakeBox;

// Runs one scene import as a routine and turns its outcome into two plain values. A failure
// becomes the text in error, which stays as passed in on success. The parameters are references,
// so the caller's variables must outlive the routine; the tests keep them on the stack while they
// run frames.
Routine ImportSceneInto(GltfImporter& importer, int sceneIndex, bool show, bool& done, std::string& error) {
    try {
        co_await importer.ImportScene(sceneIndex, show);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    // Set after the try block, so both outcomes reach it, and after error is written, so a caller
    // that sees done may read error.
    done = true;
}

// Lets a failure escape, so that the scheduler logs it as the runtime would.
Routine ImportSceneUncaught(GltfImporter& importer, bool& done) {
    done = false;
    // The exception is meant to leave this routine, so a plain assignment at the end would be
    // skipped on failure. The destructor runs on either way out, and the frame loop waiting on
    // done ends in both cases.
    struct MarkDone {
        bool& done;
        ~MarkDone() { done = true; }
    };
    const MarkDone mark{done};
    co_await importer.ImportScene();
}

// The same wrapper for a single material. On failure the assignment does not happen, so material
// keeps what the caller passed, which is null in the test below.
Routine ImportMaterialInto(GltfImporter& importer, int index, std::shared_ptr<Material>& material, bool& done,
                           std::string& error) {
    try {
        material = co_await importer.ImportMaterial(index);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    done = true;
}

// The shared set-up: a folder for the model's files, a scene whose frames the test drives, a
// captured log and the object that models are built under. Member order matters: logScope refers
// to log and holder lives in runner's scene, so each is declared after what it uses and goes away
// before it.
class ImporterTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;
    testing::RoutineRunner runner;
    LogCapture log;
    LogSinkScope logScope{log};
    // Both the parent of what is imported and the object that carries the ImportScheduler. The
    // scene owns it, so this reference dangles once a test destroys it.
    SceneObject& holder = runner.scene.CreateObject("Model");

    // Makes an importer for a file in the test's folder. Importers made within one test share the
    // scheduler on holder, so a frame budget set there counts for each of them. Settings may still
    // be changed until the import is started.
    std::unique_ptr<GltfImporter> MakeImporter(const std::string& fileName) {
        auto importer = std::make_unique<GltfImporter>(fileName, std::make_shared<FileLoader>(folder.Path()),
                                                       ImportScheduler::FindOrAdd(holder));
        // A test may name another parent; StopsWithoutTouchingADestroyedParent does, to destroy it
        // without destroying the scheduler.
        importer->settings.sceneParent = holder.SelfRef();
        importer->settings.collider = ColliderKind::Box;
        return importer;
    }

    // The failure message of importing fileName's default scene; empty on success.
    std::string Import(GltfImporter& importer, int sceneIndex = -1, bool show = true) {
        // These two locals are handed to the routine by reference, and RunUntil drives the scene's
        // frames from here until the routine sets done. The import is therefore over when this
        // function returns, which lets a test check the result on its next line.
        bool done = false;
        std::string error;
        runner.scene.Routines().Start(ImportSceneInto(importer, sceneIndex, show, done, error));
        EXPECT_TRUE(runner.RunUntil(done));
        return error;
    }
    // The temporary importer lives to the end of this expression, which covers the whole import.
    // Tests that need LastImportedScene or changed settings hold an importer of their own instead.
    std::string Import(const std::string& fileName) { return Import(*MakeImporter(fileName)); }

    // Picks out the Error lines only, so a test that checks this for emptiness still allows
    // warnings and notes. Tests that must exclude those compare log.Tagged() or log.Lines()
    // instead.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const LogCapture::Line& line : log.Lines()) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        return errors;
    }
};

// Passes a null parent through, so nested calls such as Child(Child(&holder, "Scene"), "Node 0")
// give null when an outer object is missing, and one assertion on the final result covers the
// whole path.
SceneObject* Child(const SceneObject* parent, std::string_view name) {
    return parent ? parent->FindChild(name) : nullptr;
}

// Compares component by component with a tolerance, for values that went through float arithmetic.
// Values that should come through unrounded are compared with EXPECT_EQ in the tests.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// One way of packaging the same box: where the picture goes, where the buffer goes, and whether
// the whole is a .gltf or a .glb.
struct FileForm {
    // Also the suffix of the generated test's name, so it must be unique and hold only characters
    // GoogleTest accepts there.
    const char* name;
    ImagePlacement image;
    // Whether the JSON carries the buffer itself. The binary forms leave it false, since their
    // buffer travels in the .glb.
    bool bufferAsDataUri;
    bool binary;

    // GoogleTest finds this by argument-dependent lookup and prints the form's name in messages,
    // instead of the bytes of the struct.
    friend void PrintTo(const FileForm& form, std::ostream* out) { *out << form.name; }
};

// Adds the parameter to the fixture. Each form runs as a test of its own, with a new folder, scene
// and log.
class ImporterFormTest : public ImporterTest, public ::testing::WithParamInterface<FileForm> {};

// The same box from each form a file can take: the hierarchy, the mirrored
// placement, the mesh, its material and texture, and the collider.
TEST_P(ImporterFormTest, BuildsTheBoxFromEachFileForm) {
    const FileForm form = GetParam();
    const BoxFiles box = MakeBox(form.image, form.bufferAsDataUri, form.binary);
    // The binary form packs JSON and buffer into one file. The other writes box.bin beside the
    // JSON even when the buffer is a data URI; such a form loads without it, as the tests that
    // write only box.gltf show.
    if (form.binary) {
        folder.Write("box.glb", testing::PackGlb(box.json, box.bin));
    } else {
        folder.Write("box.gltf", box.json);
        folder.Write("box.bin", box.bin);
    }
    // Written for each form, whether or not its JSON refers to the file.
    folder.Write("box.png", box.png);
    auto importer = MakeImporter(form.binary ? "box.glb" : "box.gltf");
    // An empty message means success. The assertion ends the test here, because the lookups below
    // would otherwise report missing objects and hide the real failure.
    ASSERT_EQ(Import(*importer), "");

    SceneObject* root = Child(&holder, "Site");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(importer->LastImportedScene(), root);
    EXPECT_TRUE(root->ActiveInHierarchy());
    SceneObject* node = Child(root, "Box");
    ASSERT_NE(node, nullptr);
    // Handedness is changed by mirroring the x axis: x changes sign while y and z stay, so 1, 2, 3
    // in the file becomes -1, 2, 3 here.
    ExpectNear(node->transform.LocalPosition(), {-1, 2, 3});
    const Quat rotation = node->transform.LocalRotation();
    // Mirroring x also reverses turns about y. A quarter turn has the half-angle sine and cosine
    // 0.7071; y comes out negative and w positive, which is -90 degrees where the file turns by
    // +90.
    EXPECT_NEAR(rotation.y, -0.70710678f, 1e-5f);
    EXPECT_NEAR(rotation.w, 0.70710678f, 1e-5f);

    auto* holderComponent = node->GetComponent<MeshHolder>();
    auto* renderer = node->GetComponent<MeshRenderer>();
    auto* collider = node->GetComponent<BoxCollider>();
    ASSERT_TRUE(holderComponent && holderComponent->mesh && renderer && collider);
    // Six faces of four corners make 24 vertices, since corners are not shared between faces that
    // differ in normal. Two triangles a face make 12.
    EXPECT_EQ(holderComponent->mesh->Vertices().size(), 24u);
    EXPECT_EQ(holderComponent->mesh->TriangleCount(), 12u);
    ASSERT_EQ(renderer->sharedMaterials.size(), 1u);
    const Material& material = *renderer->sharedMaterials[0];
    EXPECT_EQ(material.name, "Painted");
    // These components are exact in binary floating point, so the colour can be compared without a
    // tolerance.
    EXPECT_EQ(material.color, Color(1, 0.5f, 0.25f, 1));
    ASSERT_NE(material.mainTexture, nullptr);
    EXPECT_EQ(material.mainTexture->Width(), 2);
    // Row 0 is the bottom row: the picture's bottom-left texel is blue.
    const std::vector<uint8_t> firstTexel(material.mainTexture->Pixels().begin(),
                                          material.mainTexture->Pixels().begin() + 4);
    // One texel is four bytes, red, green, blue and alpha, so this is opaque blue. A picture left
    // in top-down row order would put a different texel first.
    EXPECT_EQ(firstTexel, (std::vector<uint8_t>{0, 0, 255, 255}));
    // The collider is in the node's own space: its centre is the origin although the node itself
    // stands at (-1, 2, 3), and its size is that of the unit cube.
    ExpectNear(collider->center, {0, 0, 0});
    ExpectNear(collider->size, {1, 1, 1});
    EXPECT_TRUE(Errors().empty());
}

// The last form mixes the two styles: the buffer comes from inside the .glb, while the picture is
// looked up in the folder beside it. The lambda names each test after its form.
INSTANTIATE_TEST_SUITE_P(Forms, ImporterFormTest,
                         ::testing::Values(FileForm{"ExternalFiles", ImagePlacement::ExternalFile, false, false},
                                           FileForm{"DataUris", ImagePlacement::DataUri, true, false},
                                           FileForm{"Glb", ImagePlacement::BufferView, false, true},
                                           FileForm{"GlbWithExternalImage", ImagePlacement::ExternalFile, false, true}),
                         [](const ::testing::TestParamInfo<FileForm>& info) { return info.param.name; });

// Mirrored positions with reversed windings keep every face facing out, the
// way the engine's own cube does, and texture coordinates flip to the
// engine's bottom-left origin.
TEST_F(ImporterTest, KeepsFrontFacesAndFlipsTextureCoordinates) {
    // With picture and buffer both as data URIs the model is a single file, so the tests that are
    // not about file forms need to write only the JSON.
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    ASSERT_EQ(Import("box.gltf"), "");
    const Mesh& mesh = *Child(Child(&holder, "Site"), "Box")->GetComponent<MeshHolder>()->mesh;

    // Positive when a triangle's winding agrees with its stored normal. For corners (0,0,0),
    // (1,0,0), (0,1,0) and normal (0,0,1) the cross product is (0,0,1) and the result 1. Mirroring
    // x alone turns the cross product to (0,0,-1) and the result to -1; swapping two corners as
    // well brings it back to 1.
    auto facing = [](const Mesh& m, size_t triangle) {
        // Three consecutive indices make a triangle, so triangle 2 uses entries 6, 7 and 8.
        const std::vector<uint32_t>& t = m.Triangles();
        const Vec3 a = m.Vertices()[t[3 * triangle]], b = m.Vertices()[t[3 * triangle + 1]],
                   c = m.Vertices()[t[3 * triangle + 2]];
        return Vec3::Dot(Vec3::Cross(b - a, c - a), m.Normals()[t[3 * triangle]]);
    };
    const std::shared_ptr<Mesh> engineCube = MakeCubeMesh();
    // Checks the yardstick first. If the engine wound its faces the other way, the loop below
    // would test for the wrong sign, and the message says so.
    ASSERT_GT(facing(*engineCube, 0), 0) << "the engine's convention changed";
    for (size_t triangle = 0; triangle < mesh.TriangleCount(); ++triangle)
        EXPECT_GT(facing(mesh, triangle), 0) << triangle;

    // The +x face of the file is the engine's -x face.
    EXPECT_EQ(mesh.Normals()[0], Vec3(-1, 0, 0));
    // Only x is mirrored: the corner at (0.5, -0.5, -0.5) in the file lands here.
    ExpectNear(mesh.Vertices()[0], {-0.5f, -0.5f, -0.5f});
    // Corner (u, v) = (0, 0) of the file is (0, 1) in the engine.
    EXPECT_EQ(mesh.Uv()[0], Vec2(0, 1));
}

TEST_F(ImporterTest, BuildsHiddenWhenObjectsAreNotShown) {
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    auto importer = MakeImporter("box.gltf");
    // The import must still succeed and report its scene; show decides only whether the result is
    // active.
    ASSERT_EQ(Import(*importer, -1, false), "");
    ASSERT_NE(importer->LastImportedScene(), nullptr);
    // ActiveSelf reads the root's own flag, so the check cannot be met merely by an inactive
    // parent.
    EXPECT_FALSE(importer->LastImportedScene()->ActiveSelf());
}

// Material states by alpha mode, double-sidedness, unlit, and the cut-off
// kept through the colour's alpha.
TEST_F(ImporterTest, MapsAlphaModesOntoRenderStates) {
    // The fixture collects buffer data. Each Data call adds an accessor, numbered from 0 in call
    // order, and the JSON below refers to them by those numbers.
    GltfFixture fixture;
    // One triangle of float positions, component type 5126 in glTF. The primitives of this test
    // share it as accessor 0.
    fixture.Data(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, 3, "VEC3");
    std::string primitives;
    // The order counts: primitive m below uses material m, and the checks read the results by the
    // same index.
    const char* materials =
        "{\"name\":\"opaque\"},"
        "{\"name\":\"mask\",\"alphaMode\":\"MASK\",\"alphaCutoff\":0.25,\"pbrMetallicRoughness\":{\"baseColorFactor\":["
        "1,1,1,0.5]}},"
        "{\"name\":\"blend\",\"alphaMode\":\"BLEND\",\"doubleSided\":true},"
        "{\"name\":\"unlit\",\"extensions\":{\"KHR_materials_unlit\":{}}}";
    // One mesh with four primitives, one for each material. Several primitives make several child
    // objects, so a single import shows the four states side by side.
    for (int m = 0; m < 4; ++m)
        primitives +=
            std::string(m ? "," : "") + "{\"attributes\":{\"POSITION\":0},\"material\":" + std::to_string(m) + "}";
    folder.Write("modes.gltf",
                 fixture.Document("\"meshes\":[{\"primitives\":[" + primitives + "]}],\"materials\":[" + materials +
                                      "],\"nodes\":[{\"mesh\":0}],\"scenes\":[{\"nodes\":[0]}]",
                                  testing::DataUri("application/octet-stream", fixture.bin)));
    ASSERT_EQ(Import("modes.gltf"), "");
    // Neither the scene nor the node has a name in the file, so these are the importer's fallback
    // names: "Scene", and "Node" with the node's index.
    SceneObject* node = Child(Child(&holder, "Scene"), "Node 0");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->Children().size(), 4u);
    // Child objects follow the order of the primitives, so child i shows material i.
    auto material = [&](size_t i) { return node->Children()[i]->GetComponent<MeshRenderer>()->sharedMaterials.at(0); };

    // Shaders are compared by address: the material must refer to the one shared Standard
    // instance. This material sets nothing but a name, so it shows the defaults: opaque, queue
    // 2000, back faces culled.
    EXPECT_EQ(&material(0)->GetShader(), &Shader::Standard());
    EXPECT_EQ(material(0)->RenderQueue(), 2000);
    EXPECT_FALSE(material(0)->IsKeywordEnabled(MaterialKeyword::AlphaTest));
    EXPECT_EQ(material(0)->GetInt(MaterialInt::Cull), Material::CULL_BACK);

    EXPECT_TRUE(material(1)->IsKeywordEnabled(MaterialKeyword::AlphaTest));
    EXPECT_EQ(material(1)->RenderQueue(), 2450);
    // Alpha 0.5 against a cut-off of 0.25 must pass the shader's test at 0.5.
    EXPECT_FLOAT_EQ(material(1)->color.a, 1.0f);

    EXPECT_TRUE(material(2)->IsKeywordEnabled(MaterialKeyword::AlphaBlend));
    EXPECT_EQ(material(2)->GetInt(MaterialInt::SourceBlend), Material::BLEND_SOURCE_ALPHA);
    EXPECT_EQ(material(2)->GetInt(MaterialInt::DestinationBlend), Material::BLEND_ONE_MINUS_SOURCE_ALPHA);
    // A blended surface must not write depth, or it would hide what is drawn behind it later.
    EXPECT_EQ(material(2)->GetInt(MaterialInt::DepthWrite), 0);
    // This comes from doubleSided, not from blending; the opaque material above, without that
    // flag, culls back faces.
    EXPECT_EQ(material(2)->GetInt(MaterialInt::Cull), Material::CULL_OFF);
    EXPECT_EQ(material(2)->RenderQueue(), 3000);

    // The shader's name speaks of transparency, yet the material states no alpha mode and so stays
    // in the opaque queue.
    EXPECT_EQ(&material(3)->GetShader(), &Shader::UnlitTransparentTexture());
    EXPECT_EQ(material(3)->RenderQueue(), 2000);
}

// The uv set the transform names is kept as the file has it (v flipped up);
// the material places the texture on it.
TEST_F(ImporterTest, KeepsTheTextureTransformOnTheMaterial) {
    GltfFixture fixture;
    fixture.Data(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, 3, "VEC3");
    // The mesh has this uv set and no TEXCOORD_0, so a loader that ignored the transform's
    // texCoord would find no coordinates.
    fixture.Data(std::vector<float>{0, 0, 1, 0, 0, 1}, 5126, 2, "VEC2");  // TEXCOORD_1
    // Only the picture of this box is used; the geometry is the single triangle above.
    const BoxFiles box = MakeBox();
    folder.Write("box.png", box.png);
    folder.Write(
        "transform.gltf",
        fixture.Document(
            "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"TEXCOORD_1\":1},\"material\":0}]}],"
            "\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0,\"extensions\":"
            "{\"KHR_texture_transform\":{\"offset\":[0.5,0],\"scale\":[2,2],\"texCoord\":1}}}}}],"
            "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"box.png\"}],"
            "\"extensionsUsed\":[\"KHR_texture_transform\"],\"extensionsRequired\":[\"KHR_texture_transform\"],"
            "\"nodes\":[{\"mesh\":0}]",
            testing::DataUri("application/octet-stream", fixture.bin)));
    ASSERT_EQ(Import("transform.gltf"), "");
    const SceneObject* node = Child(Child(&holder, "Scene"), "Node 0");
    const Mesh& mesh = *node->GetComponent<MeshHolder>()->mesh;
    // One coordinate for each of the three vertices shows that set 1 was read into the mesh's uv
    // channel.
    ASSERT_EQ(mesh.Uv().size(), 3u);
    // The file's (1, 0) with only v flipped. Offset and scale must not be applied here, since the
    // material applies them and they would count twice.
    EXPECT_EQ(mesh.Uv()[1], Vec2(1, 1));
    const UvTransform& placement = node->GetComponent<MeshRenderer>()->sharedMaterials.at(0)->mainTextureTransform;
    // glTF (1, 0) scaled to (2, 0), moved to (2.5, 0), flipped to (2.5, 1).
    const Vec2 placed = placement.Apply(mesh.Uv()[1]);
    EXPECT_NEAR(placed.x, 2.5f, 1e-5f);
    EXPECT_NEAR(placed.y, 1, 1e-5f);
    // The third vertex is (0, 1) in the file and (0, 0) in the mesh. Scaled to (0, 2), moved to
    // (0.5, 2) and flipped, it ends at (0.5, -1). With the point above this pins both scale and
    // offset: the engine's v becomes 2v - 1.
    const Vec2 origin = placement.Apply(mesh.Uv()[2]);
    EXPECT_NEAR(origin.x, 0.5f, 1e-5f);
    EXPECT_NEAR(origin.y, -1, 1e-5f);
}

TEST_F(ImporterTest, BuildsCollidersByKind) {
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    // One collider setting, whether a BoxCollider is expected, and the one log line it should
    // cause, or null for none.
    struct Case {
        ColliderKind kind;
        bool collider;
        const char* info;
    };
    for (const Case& c :
         {Case{ColliderKind::None, false, nullptr}, Case{ColliderKind::Box, true, nullptr},
          Case{ColliderKind::Mesh, true, "I:box.gltf: mesh colliders are built as box colliders"},
          Case{ColliderKind::ConvexMesh, true, "I:box.gltf: convex mesh colliders are built as box colliders"}}) {
        // The log gathers lines over the whole test, so each case starts with an empty one.
        log.Clear();
        auto importer = MakeImporter("box.gltf");
        importer->settings.collider = c.kind;
        ASSERT_EQ(Import(*importer), "");
        // The models of earlier cases still hang under holder with the same names, so a search
        // from there could find an old one. The importer's own last scene is the right starting
        // point.
        SceneObject* node = Child(importer->LastImportedScene(), "Box");
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetComponent<BoxCollider>() != nullptr, c.collider) << static_cast<int>(c.kind);
        EXPECT_EQ(log.Tagged(), c.info ? std::vector<std::string>{c.info} : std::vector<std::string>{});
    }
}

TEST_F(ImporterTest, UsesTheCustomShaderWhenItExists) {
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    auto importer = MakeImporter("box.gltf");
    // The custom shader replaces the one the importer would choose, which is Standard for this
    // box, as the second half of the test shows.
    importer->settings.customShaderName = "siteview/TransparentLit";
    ASSERT_EQ(Import(*importer), "");
    const Material& material =
        *Child(importer->LastImportedScene(), "Box")->GetComponent<MeshRenderer>()->sharedMaterials[0];
    EXPECT_EQ(&material.GetShader(), &Shader::TransparentLit());

    // An unknown shader name is no reason to fail: the import succeeds with one warning. The log
    // is not cleared in between, so the exact match also proves that the first import logged
    // nothing.
    auto unknown = MakeImporter("box.gltf");
    unknown->settings.customShaderName = "no/such/shader";
    ASSERT_EQ(Import(*unknown), "");
    EXPECT_EQ(log.Tagged(), (std::vector<std::string>{
                                "W:box.gltf: there is no shader named no/such/shader; the materials keep their own"}));
    EXPECT_EQ(
        &Child(unknown->LastImportedScene(), "Box")->GetComponent<MeshRenderer>()->sharedMaterials[0]->GetShader(),
        &Shader::Standard());
}

// Children in order, a mesh of several primitives on child objects, a skinned
// primitive on a skinned renderer, and a model without scenes building its
// root nodes.
TEST_F(ImporterTest, BuildsHierarchiesPrimitivesAndSkins) {
    GltfFixture fixture;
    fixture.Data(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, 3, "VEC3");
    // Joint indices as unsigned bytes, type 5121, four for each of three vertices. They are 0
    // throughout, which means the skin's first joint, node 3.
    fixture.Data(std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5121, 4, "VEC4");
    // Full weight on the first influence of each vertex and none on the other three.
    fixture.Data(std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 5126, 4, "VEC4");
    // Node 0 lists its children as 2, 1, out of index order, so that the check can tell list order
    // from index order. There is no scenes entry; nodes 0 and 3 are nobody's child and so are the
    // roots.
    folder.Write(
        "tree.gltf",
        fixture.Document("\"meshes\":[{\"name\":\"Pair\",\"primitives\":[{\"attributes\":{\"POSITION\":0}},"
                         "{\"attributes\":{\"POSITION\":0},\"mode\":4}]},"
                         "{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"JOINTS_0\":1,\"WEIGHTS_0\":2}}]}],"
                         "\"skins\":[{\"joints\":[3]}],"
                         "\"nodes\":[{\"name\":\"Top\",\"children\":[2,1]},{\"name\":\"Pair\",\"mesh\":0},"
                         "{\"name\":\"Skinned\",\"mesh\":1,\"skin\":0},{\"name\":\"Joint\"}]",
                         testing::DataUri("application/octet-stream", fixture.bin)));
    ASSERT_EQ(Import("tree.gltf"), "");
    SceneObject* root = Child(&holder, "Scene");
    ASSERT_NE(root, nullptr);
    // Nodes 1 and 2 must appear only under Top. Building each node at the root as well would give
    // four children here.
    ASSERT_EQ(root->Children().size(), 2u);
    EXPECT_EQ(root->Children()[0]->Name(), "Top");
    EXPECT_EQ(root->Children()[1]->Name(), "Joint");
    SceneObject* top = root->Children()[0];
    ASSERT_EQ(top->Children().size(), 2u);
    EXPECT_EQ(top->Children()[0]->Name(), "Skinned");
    EXPECT_EQ(top->Children()[1]->Name(), "Pair");
    SceneObject* pair = top->Children()[1];
    // A node whose mesh has several primitives carries no renderer itself; each primitive gets a
    // child with its own. They are numbered from 0, so the second is "Pair 1".
    EXPECT_EQ(pair->GetComponent<MeshRenderer>(), nullptr);
    ASSERT_EQ(pair->Children().size(), 2u);
    EXPECT_EQ(pair->Children()[1]->Name(), "Pair 1");
    EXPECT_NE(pair->Children()[1]->GetComponent<MeshRenderer>(), nullptr);
    // Asks for the base type, as code that does not know about skins would, and then checks that
    // the object found is the skinned kind.
    auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(top->Children()[0]->GetComponent<MeshRenderer>());
    ASSERT_NE(skinned, nullptr);
    // Both components must point to the same mesh object, not to equal copies.
    EXPECT_EQ(skinned->sharedMesh, top->Children()[0]->GetComponent<MeshHolder>()->mesh);
}

TEST_F(ImporterTest, PutsAnimationsOnTheSceneRoot) {
    GltfFixture fixture;
    // The key times, 0 and 1 second. glTF requires min and max on the input of an animation
    // sampler, so the fixture is given them.
    fixture.Data(std::vector<float>{0, 1}, 5126, 1, "SCALAR", "\"min\":[0],\"max\":[1]");
    // The matching translations: from the origin to x = 2 in the file's handedness.
    fixture.Data(std::vector<float>{0, 0, 0, 2, 0, 0}, 5126, 3, "VEC3");
    // The second channel targets morph weights, which the importer does not play. It is left out
    // with a warning that counts it, and the clip keeps its other channel.
    folder.Write("moving.gltf",
                 fixture.Document("\"nodes\":[{\"name\":\"Door\"}],\"scenes\":[{\"nodes\":[0]}],"
                                  "\"animations\":[{\"name\":\"Open\",\"samplers\":[{\"input\":0,\"output\":1}],"
                                  "\"channels\":[{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"translation\"}},"
                                  "{\"sampler\":0,\"target\":{\"node\":0,\"path\":\"weights\"}}]}]",
                                  testing::DataUri("application/octet-stream", fixture.bin)));
    auto importer = MakeImporter("moving.gltf");
    ASSERT_EQ(Import(*importer), "");
    SceneObject* root = importer->LastImportedScene();
    auto* player = root->GetComponent<AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(player->clips.size(), 1u);
    EXPECT_EQ(player->clips[0]->name, "Open");
    // Importing a clip does not start it; playing is left to the caller.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(log.Tagged(),
              (std::vector<std::string>{
                  "W:moving.gltf: 1 animation channels are left out (morph weights, or data that does not fit)"}));

    ASSERT_TRUE(player->Play());
    // Thirty frames reach the middle of the one-second clip, so a runner frame stands for 1/60
    // second. Half of 2 is 1, mirrored to -1, which shows that animated values change handedness
    // like the static ones.
    for (int frame = 0; frame < 30; ++frame) runner.Frame();
    ExpectNear(Child(root, "Door")->transform.LocalPosition(), {-1, 0, 0});
}

// The player's targets are the built objects by node index, past the first
// thousand nodes too, and empty for a node the scene does not show.
TEST_F(ImporterTest, GivesTheAnimationPlayerEveryNodeByIndex) {
    GltfFixture fixture;
    fixture.Data(std::vector<float>{0, 1}, 5126, 1, "SCALAR", "\"min\":[0],\"max\":[1]");
    fixture.Data(std::vector<float>{0, 0, 0, 2, 0, 0}, 5126, 3, "VEC3");
    // Enough nodes to pass index 1024 twice over, so that a table growing in blocks of about a
    // thousand is tried across several blocks.
    constexpr int NODES = 2500;
    std::string nodes;
    std::string shown;
    for (int i = 0; i < NODES; ++i) {
        nodes += std::string(i ? "," : "") + "{\"name\":\"N" + std::to_string(i) + "\"}";
        // Node 1500 exists in the file but is left out of the scene's list, so no object is built
        // for it.
        if (i != 1500) shown += std::string(shown.empty() ? "" : ",") + std::to_string(i);
    }
    folder.Write("many.gltf",
                 fixture.Document("\"nodes\":[" + nodes + "],\"scenes\":[{\"nodes\":[" + shown + "]}],"
                                  "\"animations\":[{\"samplers\":[{\"input\":0,\"output\":1}],"
                                  "\"channels\":[{\"sampler\":0,\"target\":{\"node\":2100,\"path\":\"translation\"}}]}]",
                                  testing::DataUri("application/octet-stream", fixture.bin)));
    auto importer = MakeImporter("many.gltf");
    ASSERT_EQ(Import(*importer), "");
    auto* player = importer->LastImportedScene()->GetComponent<AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    // One entry for each node of the file, not of the scene. Leaving out the hidden node would
    // shift the later entries, and channels would move the wrong objects.
    ASSERT_EQ(player->targets.size(), static_cast<size_t>(NODES));
    // The first and last node, both sides of the 1024 boundary, and the node the clip moves.
    // Comparing names catches an entry that is filled but with another node's object.
    for (const int node : {0, 1023, 1024, 2100, NODES - 1}) {
        ASSERT_NE(player->targets[static_cast<size_t>(node)].Get(), nullptr) << node;
        EXPECT_EQ(player->targets[static_cast<size_t>(node)].Get()->Name(), "N" + std::to_string(node));
    }
    // The entry of the node that is not shown stays in its place and refers to nothing.
    EXPECT_EQ(player->targets[1500].Get(), nullptr);
}

// With no budget, each frame builds one node: the import spans frames, and
// the objects appear as it goes.
TEST_F(ImporterTest, SpreadsBuildingOverFrames) {
    // Node 0 is Top with children 1 to 20, and the loop after it adds the parts in the same order,
    // so "Part i" is node i.
    std::string nodes = "{\"name\":\"Top\",\"children\":[";
    for (int i = 1; i <= 20; ++i) nodes += std::string(i > 1 ? "," : "") + std::to_string(i);
    nodes += "]}";
    for (int i = 1; i <= 20; ++i) nodes += ",{\"name\":\"Part " + std::to_string(i) + "\"}";
    folder.Write("parts.gltf",
                 "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[" + nodes + "],\"scenes\":[{\"nodes\":[0]}]}");
    holder.GetComponent<ImportScheduler>();
    // MakeImporter finds this same scheduler on holder, so the budget set here governs the import.
    // Zero must still let one step through each frame, or the import would make no progress at
    // all.
    ImportScheduler::FindOrAdd(holder).frameBudgetSeconds = 0;
    auto importer = MakeImporter("parts.gltf");
    // Without worker threads the progress of each frame does not depend on thread timing, which
    // the counts below need.
    importer->settings.multithreaded = false;

    bool done = false;
    std::string error;
    runner.scene.Routines().Start(ImportSceneInto(*importer, -1, true, done, error));
    std::vector<size_t> partsSeen;
    // Frames are run by hand to look in between them. The limit makes a stuck import fail at the
    // assertion below rather than hang.
    for (int frame = 0; frame < 100 && !done; ++frame) {
        runner.Frame();
        // The scene root can be read before the import ends. Until it and Top exist, Child gives
        // null and the frame counts as 0 parts.
        const SceneObject* top = Child(importer->LastImportedScene(), "Top");
        partsSeen.push_back(top ? top->Children().size() : 0);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(error, "");
    // Twenty parts at one node a frame need at least twenty frames.
    EXPECT_GE(partsSeen.size(), 20u);
    // Halfway through the recorded frames the model must still be incomplete, which rules out
    // waiting for many frames and then building the parts in one.
    EXPECT_LT(partsSeen[partsSeen.size() / 2], 20u);
    EXPECT_EQ(partsSeen.back(), 20u);
}

TEST_F(ImporterTest, StopsWithoutTouchingADestroyedParent) {
    std::string nodes;
    // Ten separate root nodes, built one a frame, leave time to interrupt the import.
    for (int i = 0; i < 10; ++i) nodes += std::string(i ? "," : "") + "{\"name\":\"N\"}";
    folder.Write("many.gltf", "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[" + nodes + "]}");
    // A parent apart from holder. The scheduler sits on holder, so destroying this object removes
    // the import's target while the scheduler lives on to notice it.
    SceneObject& parent = runner.scene.CreateObject("Parent");
    ImportScheduler::FindOrAdd(holder).frameBudgetSeconds = 0;
    auto importer = MakeImporter("many.gltf");
    importer->settings.sceneParent = parent.SelfRef();
    importer->settings.multithreaded = false;

    bool done = false;
    std::string error;
    runner.scene.Routines().Start(ImportSceneInto(*importer, -1, true, done, error));
    runner.Frame();
    runner.Frame();
    // If the import were already over, the rest of the test would prove nothing.
    ASSERT_FALSE(done);
    // Read before the parent is destroyed, because the half-built scene hangs under it and goes
    // with it.
    const size_t builtBefore = Child(&parent, "Scene")->Children().size();
    runner.scene.Destroy(parent);
    // A small limit: the import has to notice the loss soon, not run on to its end.
    ASSERT_TRUE(runner.RunUntil(done, 10));
    EXPECT_EQ(error, "Import of many.gltf failed: the import stopped: its scene parent was destroyed");
    // Fewer than ten nodes confirms that the parent was destroyed in the middle of building.
    EXPECT_LT(builtBefore, 10u);
}

TEST_F(ImporterTest, ImportsOneMaterialByIndex) {
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    auto importer = MakeImporter("box.gltf");
    // An index and the message expected for it. The box has one material, so 1 is the first index
    // past the end, and -1 is refused here although it means the default scene to ImportScene.
    struct Case {
        int index;
        const char* error;
    };
    for (const Case& c : {Case{0, ""}, Case{1, "Import of box.gltf failed: material 1 does not exist"},
                          Case{-1, "Import of box.gltf failed: material -1 does not exist"}}) {
        bool done = false;
        std::string error;
        // A new null pointer for each case, so a result cannot carry over from the one before.
        std::shared_ptr<Material> material;
        runner.scene.Routines().Start(ImportMaterialInto(*importer, c.index, material, done, error));
        ASSERT_TRUE(runner.RunUntil(done));
        EXPECT_EQ(error, c.error);
        if (c.index == 0) {
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->name, "Painted");
            EXPECT_NE(material->mainTexture, nullptr);
        }
    }
    // Importing a material alone must leave the scene untouched: no root, node or mesh object.
    EXPECT_EQ(holder.Children().size(), 0u);
}

// An import past its memory budget fails with a message naming the model and
// builds nothing; the same import within the budget builds the box.
TEST_F(ImporterTest, RefusesAModelPastItsMemoryBudgetAndBuildsNothing) {
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    auto importer = MakeImporter("box.gltf");
    // Far below what the box needs. The limit appears in the message, so the expected text changes
    // with this number.
    importer->settings.memoryBudgetBytes = 100;
    EXPECT_EQ(Import(*importer), "Import of box.gltf failed: it needs more than its memory budget of 100 bytes");
    EXPECT_EQ(holder.Children().size(), 0u);

    // The same file with the default budget. Its success shows that the refusal above came from
    // the limit and not from the file.
    auto within = MakeImporter("box.gltf");
    EXPECT_EQ(Import(*within), "");
    EXPECT_EQ(holder.Children().size(), 1u);
}

// The importer keeps its model and materials between operations, shares them
// with what it built, and lets go of them when disposed.
TEST_F(ImporterTest, SharesItsCachesUntilDisposed) {
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    auto importer = MakeImporter("box.gltf");
    ASSERT_EQ(Import(*importer), "");
    ASSERT_EQ(Import(*importer), "");
    // A second import adds another copy of the scene; it does not replace the first.
    ASSERT_EQ(holder.Children().size(), 2u);
    auto material = [&](size_t i) {
        return Child(holder.Children()[i], "Box")->GetComponent<MeshRenderer>()->sharedMaterials[0];
    };
    // Compares the pointers: both copies use one material object from the importer's cache, so a
    // change to it shows on both.
    EXPECT_EQ(material(0), material(1));
    // A weak reference, so that the test itself does not keep the material alive and spoil the
    // final check.
    const std::weak_ptr<Material> cached = material(0);

    // Disposal drops the importer's share of the caches, and a later import must fail with a
    // message rather than load the model again. The built objects still hold their own shares.
    importer->Dispose();
    EXPECT_EQ(Import(*importer), "Import of box.gltf failed: the importer was disposed");
    // Removes the other owners, the renderers of both copies. Only when these and the cache are
    // gone can the material be freed.
    runner.scene.Destroy(holder);
    runner.Frame();
    EXPECT_TRUE(cached.expired());
}

TEST_F(ImporterTest, KeepsGoingWhenTheImporterIsDestroyedMidway) {
    const BoxFiles box = MakeBox(ImagePlacement::DataUri, true);
    folder.Write("box.gltf", box.json);
    auto importer = MakeImporter("box.gltf");
    bool done = false;
    std::string error;
    runner.scene.Routines().Start(ImportSceneInto(*importer, -1, true, done, error));
    // The wrapper holds the importer by reference and uses it only to call ImportScene. From here
    // on the running import must live on what it holds itself, not on the importer object.
    importer.reset();
    ASSERT_TRUE(runner.RunUntil(done));
    EXPECT_EQ(error, "");
    EXPECT_NE(Child(Child(&holder, "Site"), "Box"), nullptr);
}

// Each structural fault fails the import with one error line naming it, and
// builds nothing.
TEST_F(ImporterTest, RefusesStructuralFaultsWithOneErrorLine) {
    // Left without its closing brace, so that each case can append its fault as further members
    // and then close the object.
    const std::string header = "{\"asset\":{\"version\":\"2.0\"}";
    // Twelve bytes ending in 0, 1, 7.
    const std::string buffer12 =
        ",\"buffers\":[{\"byteLength\":12,\"uri\":\"" +
        testing::DataUri("application/octet-stream", std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 7}) + "\"}]";
    std::string deepExtras = "1";
    // Wraps the value in 65 arrays, which together with the enclosing object passes the limit of
    // 64.
    for (int i = 0; i < 65; ++i) deepExtras = "[" + deepExtras + "]";
    std::string deepNodes;
    // A chain in which node i has the one child i + 1 and node 299 has none: 300 levels against a
    // limit of 256, with no cycle and no second parent that would be reported instead.
    for (int i = 0; i < 300; ++i) {
        deepNodes += std::string(i ? "," : "") + (i < 299 ? "{\"children\":[" + std::to_string(i + 1) + "]}" : "{}");
    }
    const BoxFiles box = MakeBox(ImagePlacement::BufferView, false, true);
    std::vector<uint8_t> truncatedGlb = testing::PackGlb(box.json, box.bin);
    // Cuts the end off but leaves the header as it was, so the length it gives no longer matches
    // the file.
    truncatedGlb.resize(truncatedGlb.size() - 8);
    // The BIN chunk claims 16 bytes more than there are.
    std::vector<uint8_t> lyingGlb = testing::PackGlb(box.json, box.bin);
    // The BIN chunk comes last: four bytes of length, four of type, then the data. In a file of
    // 1000 bytes with 200 of data the length would start at 1000 - 200 - 8 = 792. This holds only
    // while no padding follows the data, that is, while box.bin is a multiple of four bytes long.
    const size_t binLengthAt = lyingGlb.size() - box.bin.size() - 8;
    // The length is little-endian. Its top byte is not read, which is enough for a chunk under 16
    // MiB.
    const uint32_t binLength = lyingGlb[binLengthAt] | lyingGlb[binLengthAt + 1] << 8 | lyingGlb[binLengthAt + 2] << 16;
    // Writes the length back, 16 too large. The file's size and the total length in its header
    // stay as they were, so the check on the chunk is the one that must catch this.
    for (size_t i = 0; i < 4; ++i) lyingGlb[binLengthAt + i] = static_cast<uint8_t>((binLength + 16) >> (8 * i));

    struct Case {
        const char* name;
        // Raw bytes instead of text, since the two binary cases are not valid strings.
        std::vector<uint8_t> file;
        // A part of the expected message, so that the prefix, or details such as a parser's
        // position, need not be spelled out.
        const char* message;
    };
    // Each case has one fault in an otherwise acceptable document. The numbers sit just past a
    // limit: a view at 8 of length 8 ends at 16 in a 12-byte buffer, and an accessor at 4 with
    // 12-byte elements does the same. A count of 2^64 - 1 times a stride of 252 cannot fit in 64
    // bits, so it must be caught before the range check could wrap round. The accessor without a
    // view needs no bytes in the file, so its count has to be limited by itself.
    const std::vector<Case> cases = {
        {"broken JSON", testing::Bytes("{\"asset\":{\"version\":\"2.0\"},"), "parse error"},
        {"JSON nested too deep", testing::Bytes(header + ",\"extras\":" + deepExtras + "}"),
         "the JSON is nested deeper than 64 levels"},
        {"unknown version", testing::Bytes("{\"asset\":{\"version\":\"3.0\"}}"), "glTF version 3.0 is not supported"},
        {"buffer view past its buffer",
         testing::Bytes(header + buffer12 + ",\"bufferViews\":[{\"buffer\":0,\"byteOffset\":8,\"byteLength\":8}]}"),
         "buffer view 0 reaches past the end of buffer 0"},
        {"accessor past its view",
         testing::Bytes(header + buffer12 +
                        ",\"bufferViews\":[{\"buffer\":0,\"byteLength\":12}],"
                        "\"accessors\":[{\"bufferView\":0,\"byteOffset\":4,\"componentType\":5126,\"count\":1,\"type\":"
                        "\"VEC3\"}]}"),
         "accessor 0 reaches past the end of buffer view 0"},
        {"accessor size overflow",
         testing::Bytes(header + buffer12 +
                        ",\"bufferViews\":[{\"buffer\":0,\"byteLength\":12,\"byteStride\":252}],"
                        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":18446744073709551615,"
                        "\"type\":\"VEC3\"}]}"),
         "accessor 0 has a size that overflows"},
        {"overlapping elements",
         testing::Bytes(header + buffer12 +
                        ",\"bufferViews\":[{\"buffer\":0,\"byteLength\":12,\"byteStride\":4}],"
                        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":2,\"type\":\"VEC3\"}]}"),
         "accessor 0 has elements longer than the byte stride of its buffer view"},
        {"huge accessor without data",
         testing::Bytes(header + ",\"accessors\":[{\"componentType\":5126,\"count\":4000000000,\"type\":\"VEC3\"}]}"),
         "accessor 0 declares 4000000000 elements, more than an import may hold"},
        {"unresolved view",
         testing::Bytes(header +
                        ",\"accessors\":[{\"bufferView\":3,\"componentType\":5126,\"count\":1,\"type\":\"VEC3\"}]}"),
         "accessor 0 refers to buffer view 3, which does not exist"},
        {"unresolved mesh", testing::Bytes(header + ",\"nodes\":[{\"mesh\":0}]}"),
         "node 0 refers to mesh 0, which does not exist"},
        {"unresolved attribute",
         testing::Bytes(header + ",\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":7}}]}]}"),
         "mesh 0 primitive 0 attribute POSITION refers to accessor 7, which does not exist"},
        {"index past the vertices",
         testing::Bytes(header + buffer12 +
                        ",\"bufferViews\":[{\"buffer\":0,\"byteLength\":12}],"
                        "\"accessors\":[{\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"},"
                        "{\"bufferView\":0,\"byteOffset\":9,\"componentType\":5121,\"count\":3,\"type\":\"SCALAR\"}],"
                        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}]}"),
         "mesh 0 primitive 0 has index 7, outside its 3 vertices"},
        {"node cycle", testing::Bytes(header + ",\"nodes\":[{\"children\":[1]},{\"children\":[0]}]}"),
         "the node graph has a cycle through node 0"},
        {"node its own child", testing::Bytes(header + ",\"nodes\":[{\"children\":[0]}]}"),
         "node 0 is its own child: the node graph has a cycle"},
        {"two parents", testing::Bytes(header + ",\"nodes\":[{\"children\":[2]},{\"children\":[2]},{}]}"),
         "node 2 has more than one parent"},
        {"hierarchy too deep", testing::Bytes(header + ",\"nodes\":[" + deepNodes + "]}"),
         "the node hierarchy is nested deeper than 256 levels"},
        {"unresolved scene node", testing::Bytes(header + ",\"scenes\":[{\"nodes\":[4]}]}"),
         "scene 0 refers to node 4, which does not exist"},
        {"unresolved texture",
         testing::Bytes(header + ",\"materials\":[{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":2}}}]}"),
         "material 0 refers to texture 2, which does not exist"},
        {"missing buffer file", testing::Bytes(header + ",\"buffers\":[{\"byteLength\":4,\"uri\":\"missing.bin\"}]}"),
         "missing.bin: file not found"},
        {"buffer outside the folder",
         testing::Bytes(header + ",\"buffers\":[{\"byteLength\":4,\"uri\":\"../outside.bin\"}]}"),
         "../outside.bin: the path leaves the model's folder"},
        {"required unknown extension",
         testing::Bytes(header + ",\"extensionsUsed\":[\"KHR_materials_pbrSpecularGlossiness\"],"
                                 "\"extensionsRequired\":[\"KHR_draco_mesh_compression\","
                                 "\"KHR_materials_pbrSpecularGlossiness\",\"KHR_texture_transform\"]}"),
         "the model requires unsupported extensions: KHR_materials_pbrSpecularGlossiness"},
        {"truncated GLB", truncatedGlb, "the binary glTF header gives a length of"},
        {"GLB chunk past the end", lyingGlb, "a binary glTF chunk runs past the end of the file"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure reported from inside this pass of the loop.
        SCOPED_TRACE(c.name);
        log.Clear();
        // The binary cases are written under the .gltf name too and still expect messages about
        // the binary form, so the form must be recognised from the content.
        folder.Write("fault.gltf", c.file);
        auto importer = MakeImporter("fault.gltf");
        bool done = false;
        // The wrapper that does not catch is needed here, because the line under test is the one
        // logged for an escaped failure.
        runner.scene.Routines().Start(ImportSceneUncaught(*importer, done));
        ASSERT_TRUE(runner.RunUntil(done));
        const std::vector<std::string> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        // Exactly one line of any level: no warning may come before the error, and the failure may
        // not be logged twice.
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("Import of fault.gltf failed: ")) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        // holder is shared by the cases, so an object left by one fault would also fail the cases
        // after it.
        EXPECT_EQ(holder.Children().size(), 0u);
    }
}

// A small file may name the same data any number of times; what that would
// build is bounded before anything is made.
TEST_F(ImporterTest, RefusesImportsThatWouldBuildTooMuch) {
    // An accessor without a buffer view, so the file stays small whatever the count. 800 positions
    // of 12 bytes take 9600 bytes. The text ends in a comma, ready for the next member.
    const std::string header =
        "{\"asset\":{\"version\":\"2.0\"},\"accessors\":[{\"componentType\":5126,\"count\":800,"
        "\"type\":\"VEC3\"}],";
    std::string tenPrimitives;
    for (int i = 0; i < 10; ++i) tenPrimitives += std::string(i ? "," : "") + "{\"attributes\":{\"POSITION\":0}}";
    folder.Write("amplified.gltf", header + "\"meshes\":[{\"primitives\":[" + tenPrimitives + "]}]}");
    auto amplified = MakeImporter("amplified.gltf");
    // The accessor's 9600 bytes fit under this cap, but ten primitives using it need at least
    // 96000. The message gives the limit for building as 40000, four times the cap.
    amplified->settings.sizeCapBytes = 10000;
    EXPECT_EQ(Import(*amplified),
              "Import of amplified.gltf failed: its meshes and animations would take more than 40000 bytes to build");

    std::string manyPrimitives;
    // Neither number is large by itself, but 1000 nodes showing 1100 primitives each would make
    // 1100000 objects, more than the limit of 1048576. The check must multiply before it builds.
    for (int i = 0; i < 1100; ++i) manyPrimitives += std::string(i ? "," : "") + "{\"attributes\":{\"POSITION\":0}}";
    std::string nodes;
    for (int i = 0; i < 1000; ++i) nodes += std::string(i ? "," : "") + "{\"mesh\":0}";
    folder.Write("crowd.gltf",
                 header + "\"meshes\":[{\"primitives\":[" + manyPrimitives + "]}],\"nodes\":[" + nodes + "]}");
    EXPECT_EQ(Import("crowd.gltf"), "Import of crowd.gltf failed: the scene would make more than 1048576 objects");
    // Both refusals must come before the first object is made, not partway through.
    EXPECT_EQ(holder.Children().size(), 0u);
}

TEST_F(ImporterTest, BuildsANodeTheSceneListsTwiceOnce) {
    // The scene lists node 0 twice, and node 1 as a root although it is already a child of node 0.
    folder.Write("twice.gltf",
                 "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"name\":\"A\",\"children\":[1]},{\"name\":\"B\"}],"
                 "\"scenes\":[{\"nodes\":[0,1,0]}]}");
    auto importer = MakeImporter("twice.gltf");
    ASSERT_EQ(Import(*importer), "");
    const SceneObject* root = importer->LastImportedScene();
    // Only A is left at the root: its repeat is dropped, and B appears where the hierarchy puts
    // it, under A.
    ASSERT_EQ(root->Children().size(), 1u);
    EXPECT_EQ(root->Children()[0]->Name(), "A");
    EXPECT_EQ(root->Children()[0]->Children().size(), 1u);
}

// Faults that only make a model wrong leave it to load as well as it can.
TEST_F(ImporterTest, LoadsSemanticFaultsAsWellAsItCan) {
    GltfFixture fixture;
    // The stated bounds are wrong and even reversed, min 5 above max -5. The import must not fail
    // over them.
    fixture.Data(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, 5126, 3, "VEC3", "\"min\":[5,5,5],\"max\":[-5,-5,-5]");
    // Further faults of meaning rather than structure: an unknown property, a primitive drawn as
    // lines (mode 1), a rotation of three numbers and a scale of four.
    folder.Write("odd.gltf",
                 fixture.Document(
                     "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"unknownProperty\":1},"
                     "{\"attributes\":{\"POSITION\":0},\"mode\":1}]}],"
                     "\"nodes\":[{\"mesh\":0,\"rotation\":[0,0,0],\"scale\":[1,1,1,1]}],\"scenes\":[{\"nodes\":[0]}]",
                     testing::DataUri("application/octet-stream", fixture.bin)));
    ASSERT_EQ(Import("odd.gltf"), "");
    SceneObject* node = Child(Child(&holder, "Scene"), "Node 0");
    ASSERT_NE(node, nullptr);
    // The renderer sits on the node itself, not on a child. With the line primitive left out, one
    // primitive remains and needs no child objects.
    EXPECT_NE(node->GetComponent<MeshRenderer>(), nullptr);
    // A rotation without four components cannot be used, so the node keeps the identity.
    EXPECT_EQ(node->transform.LocalRotation(), Quat::Identity());
    // The skipped line primitive is the only fault that is logged; the others pass without a line.
    EXPECT_EQ(log.Tagged(), (std::vector<std::string>{"W:odd.gltf: 1 point or line primitives are not drawn"}));
}

}  // namespace
}  // namespace siteview
