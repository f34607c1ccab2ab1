// Tests of a scene built while its model is still being read: it is the
// scene, and the log, that a whole read followed by a build gives, and a read
// that fails or is cancelled part-way leaves nothing behind.
#include <gtest/gtest.h>

#include <sstream>
#include <typeinfo>

#include "engine/graphics/MeshHolder.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Material.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "importer/FileLoader.h"
#include "importer/GltfImporter.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

using testing::GltfFixture;

// Component type codes as a glTF accessor states them. They are handed to the fixture together
// with the accessor type, as in FLOAT with "VEC3".
constexpr int FLOAT = 5126;
constexpr int UNSIGNED_SHORT = 5123;
// At 100 parts to a group, the default 600 meshes make 6 groups and the larger tests' 3000 make
// 30.
constexpr int NODES_PER_GROUP = 100;

struct CrowdOptions {
    int meshes = 600;
    int textureSize = 64;        // of the picture the first mesh's material shows
    bool badLastIndices = false;  // the last mesh names a vertex it does not have
};

// Groups of one-triangle parts, each with a mesh of its own. The first mesh
// also has a textured primitive and a point primitive (left out with a
// warning); every third mesh is indexed, and so is a bad last one.
std::string MakeCrowd(const CrowdOptions& options, std::vector<uint8_t>& bin) {
    GltfFixture fixture;
    std::string meshes, nodes, groups;
    for (int m = 0; m < options.meshes; ++m) {
        // Triangle m starts at x = m, so each mesh has vertices of its own and Describe can tell
        // one from another.
        const float x = static_cast<float>(m);
        // The bounds are written by hand and must follow the vertices: mesh 5 has corners (5,0,0),
        // (6,0,0) and (5,1,0), hence min 5,0,0 and max 6,1,0.
        const int position = fixture.Data(std::vector<float>{x, 0, 0, x + 1, 0, 0, x, 1, 0}, FLOAT, 3, "VEC3",
                                          "\"min\":[" + std::to_string(m) + ",0,0],\"max\":[" +
                                              std::to_string(m + 1) + ",1,0]");
        std::string primitive = "{\"attributes\":{\"POSITION\":" + std::to_string(position) + "}";
        // The bad mesh needs its own condition below because it may miss the every-third rule: of
        // 3000 meshes the last is 2999, and 2999 % 3 is 2.
        const bool bad = options.badLastIndices && m == options.meshes - 1;
        if (m % 3 == 0 || bad) {
            // A bad triangle names vertex 7 where the position accessor holds only vertices 0 to
            // 2. The file stays well-formed JSON, so the fault shows only when the indices are
            // checked against the vertices.
            const int indices =
                fixture.Data(std::vector<uint16_t>{0, 1, static_cast<uint16_t>(bad ? 7 : 2)}, UNSIGNED_SHORT, 1, "SCALAR");
            primitive += ",\"indices\":" + std::to_string(indices);
        }
        primitive += "}";
        // The first primitive's object is already closed, so these two follow it as siblings in
        // the array. Both reuse its position accessor. The one with material 0 brings in the
        // picture, and mode 0 means points.
        if (m == 0) {
            primitive += ",{\"attributes\":{\"POSITION\":" + std::to_string(position) + "},\"material\":0}";
            primitive += ",{\"attributes\":{\"POSITION\":" + std::to_string(position) + "},\"mode\":0}";
        }
        meshes += std::string(m ? "," : "") + "{\"name\":\"shape " + std::to_string(m) + "\",\"primitives\":[" +
                  primitive + "]}";
        // Parts stand in rows of seven along x: part 10 is at x = 10 % 7 = 3 and z = 10 / 7 = 1.
        // Nodes are written in mesh order, so node m is part m, which the groups' child lists rely
        // on.
        nodes += std::string(m ? "," : "") + "{\"name\":\"part " + std::to_string(m) + "\",\"mesh\":" +
                 std::to_string(m) + ",\"translation\":[" + std::to_string(m % 7) + ",0," +
                 std::to_string(m / 7) + "]}";
    }
    // Rounds up so that a last, partly filled group is still written: 600 meshes give 699 / 100 =
    // 6 groups, 601 would give 7.
    const int groupCount = (options.meshes + NODES_PER_GROUP - 1) / NODES_PER_GROUP;
    for (int g = 0; g < groupCount; ++g) {
        std::string children;
        // The upper end is clamped to the mesh count, as a last group that is not full would
        // otherwise name group nodes as its children.
        for (int m = g * NODES_PER_GROUP; m < std::min(options.meshes, (g + 1) * NODES_PER_GROUP); ++m)
            children += std::string(children.empty() ? "" : ",") + std::to_string(m);
        nodes += ",{\"name\":\"group " + std::to_string(g) + "\",\"children\":[" + children + "]}";
        // Group nodes come after all part nodes, so group g is node meshes + g: with 600 meshes,
        // group 2 is node 602. The scene lists only groups as roots and reaches the parts through
        // them.
        groups += std::string(g ? "," : "") + std::to_string(options.meshes + g);
    }
    const int size = options.textureSize;
    // Four bytes a pixel: a side of 64 takes 16384 bytes, a side of 1024 takes 4 MiB. The cast
    // comes first so that the whole product is computed in size_t.
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    const int image = fixture.View(testing::EncodePng(size, size, pixels));
    const std::string members =
        "\"meshes\":[" + meshes + "],\"nodes\":[" + nodes + "],\"scenes\":[{\"name\":\"Crowd\",\"nodes\":[" + groups +
        "]}],\"scene\":0,\"materials\":[{\"name\":\"Painted\",\"pbrMetallicRoughness\":{\"baseColorTexture\":"
        "{\"index\":0}}}],\"textures\":[{\"source\":0}],\"images\":[{\"bufferView\":" +
        std::to_string(image) + ",\"mimeType\":\"image/png\"}]";
    // Taken after the last Data and View calls, so that the accessors and the picture are all in
    // the bytes the caller writes out.
    bin = fixture.bin;
    return fixture.Document(members, "crowd.bin");
}

// Every object below root with its placement and what its components show.
void Describe(const SceneObject& object, std::ostringstream& out) {
    // The local position is used, so a part is described relative to its group and a wrong parent
    // shows in the nesting rather than in the numbers.
    const Vec3 p = object.transform.LocalPosition();
    out << object.Name() << " @" << p.x << "," << p.y << "," << p.z << (object.ActiveSelf() ? "" : " inactive");
    for (const auto& component : object.Components()) {
        // Applied to a reference to a polymorphic object, typeid gives the dynamic type. The
        // name's spelling depends on the compiler, which does no harm as both texts compared come
        // from one program.
        const Component& held = *component;
        out << " " << typeid(held).name();
        if (const auto* holder = dynamic_cast<const MeshHolder*>(component.get())) {
            // Expects a mesh with at least one vertex, since front() on an empty list is
            // undefined.
            const Mesh& mesh = *holder->mesh;
            out << "[" << mesh.Vertices().size() << " " << mesh.Vertices().front().x << " " << mesh.TriangleCount()
                << "]";
        } else if (const auto* renderer = dynamic_cast<const MeshRenderer*>(component.get())) {
            // Unlike front() above, at(0) throws when a renderer has no material.
            const Material& material = *renderer->sharedMaterials.at(0);
            out << "[" << material.name << (material.mainTexture ? " textured" : "") << "]";
        } else if (const auto* collider = dynamic_cast<const BoxCollider*>(component.get())) {
            out << "[" << collider->center.x << " " << collider->size.x << "]";
        }
    }
    // The braces wrap the children, so the text keeps the depth and the order of the tree, and two
    // scenes with the same objects under other parents differ.
    out << " {";
    for (const SceneObject* child : object.Children()) Describe(*child, out);
    out << "}";
}

// The routine holds references across its suspension, so the importer, done and error must outlive
// it. An exception becomes text in error, and done is set last on both paths, so a caller that
// sees done can read error.
Routine ImportInto(GltfImporter& importer, int sceneIndex, bool& done, std::string& error) {
    try {
        co_await importer.ImportScene(sceneIndex);
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    done = true;
}

// A failure is swallowed here and leaves material null, which is how KeepsTheModel learns of it.
Routine ImportMaterialInto(GltfImporter& importer, std::shared_ptr<Material>& material, bool& done) {
    try {
        material = co_await importer.ImportMaterial(0);
    } catch (const std::exception&) {
    }
    done = true;
}

class StreamedImportTest : public ::testing::Test {
protected:
    testing::TemporaryFolder folder;
    testing::RoutineRunner runner;
    LogCapture log;
    // Built from log, so it is declared after it and is destroyed before it.
    LogSinkScope logScope{log};

    void Write(const CrowdOptions& options) {
        std::vector<uint8_t> bin;
        const std::string json = MakeCrowd(options, bin);
        folder.Write("crowd.gltf", json);
        folder.Write("crowd.bin", bin);
    }

    // Whole and streamed imports differ only in the multithreaded setting. Everything built goes
    // under the holder, and box colliders give Describe a third kind of component to compare.
    std::unique_ptr<GltfImporter> MakeImporter(SceneObject& holder, bool multithreaded) {
        auto importer = std::make_unique<GltfImporter>("crowd.gltf", std::make_shared<FileLoader>(folder.Path()),
                                                       ImportScheduler::FindOrAdd(holder));
        importer->settings.sceneParent = holder.SelfRef();
        importer->settings.collider = ColliderKind::Box;
        importer->settings.multithreaded = multithreaded;
        return importer;
    }

    // The import's failure, empty on success, and what it built and logged.
    struct Outcome {
        std::string error;
        std::string scene;
        std::vector<std::string> log;
        bool kept = false;  // the model was kept for the importer's later operations
    };

    // Whether a material import is served from the kept model, with nothing logged.
    bool KeepsTheModel(GltfImporter& importer) {
        // Drops the lines of the scene import, so Import must have copied its log before it calls
        // this.
        log.Clear();
        std::shared_ptr<Material> material;
        bool done = false;
        runner.scene.Routines().Start(ImportMaterialInto(importer, material, done));
        EXPECT_TRUE(runner.RunUntil(done));
        // An empty log is part of the proof: reading a crowd logs its point primitive warning even
        // when no scene is built, so a second read would be expected to log it again.
        return material != nullptr && log.Lines().empty();
    }

    // Runs one import to its end and records it. Each call has its own holder, so a test can
    // import twice into one runner and compare the outcomes. The default of -1 names no particular
    // scene.
    Outcome Import(bool multithreaded, int sceneIndex = -1) {
        SceneObject& holder = runner.scene.CreateObject(multithreaded ? "streamed" : "whole");
        const auto importer = MakeImporter(holder, multithreaded);
        log.Clear();
        Outcome outcome;
        bool done = false;
        runner.scene.Routines().Start(ImportInto(*importer, sceneIndex, done, outcome.error));
        EXPECT_TRUE(runner.RunUntil(done));
        runner.Frame();  // the destruction point frees what a failure destroyed
        std::ostringstream scene;
        // Starts below the holder because the holders' names differ between the two runs. After a
        // failure that left nothing the text is empty.
        for (const SceneObject* child : holder.Children()) Describe(*child, scene);
        outcome.scene = scene.str();
        outcome.log = log.Tagged();
        // The importer must report a scene exactly when no error was caught.
        EXPECT_EQ(importer->LastImportedScene() != nullptr, outcome.error.empty());
        // A model that was read is kept, whatever became of the scene.
        outcome.kept = KeepsTheModel(*importer);
        return outcome;
    }
};

TEST_F(StreamedImportTest, BuildsTheSceneAndLogsTheLinesOfAWholeRead) {
    Write({});
    const Outcome whole = Import(false);
    const Outcome streamed = Import(true);
    // Stops the test here if the whole read failed, as the comparisons below would then have no
    // reference.
    ASSERT_EQ(whole.error, "");
    EXPECT_EQ(streamed.error, "");
    EXPECT_NE(whole.scene.find("shape 0 0"), std::string::npos);  // the first mesh's primitives, on children
    EXPECT_NE(whole.scene.find("Painted textured"), std::string::npos);
    EXPECT_EQ(streamed.scene, whole.scene);
    EXPECT_EQ(streamed.log, whole.log);
    // Comparing the logs alone would accept the same wrong lines twice, so the one expected line
    // is spelled out.
    EXPECT_EQ(streamed.log, (std::vector<std::string>{"W:crowd.gltf: 1 point or line primitives are not drawn"}));
}

TEST_F(StreamedImportTest, ABuildThatFailsBeforeTheReadEndsStillLogsAndKeepsTheRead) {
    // More meshes make the read longer, which gives the build room to fail while the read is still
    // under way.
    Write({.meshes = 3000});
    // The crowd has a single scene, number 0, so asking for scene 5 fails in the build while the
    // files themselves can be read in full.
    const Outcome whole = Import(false, 5);
    const Outcome streamed = Import(true, 5);
    EXPECT_EQ(whole.error, "Import of crowd.gltf failed: scene 5 does not exist");
    EXPECT_EQ(streamed.error, whole.error);
    EXPECT_EQ(streamed.log, whole.log);
    EXPECT_FALSE(whole.log.empty());
    EXPECT_TRUE(whole.kept);
    EXPECT_TRUE(streamed.kept);
}

TEST_F(StreamedImportTest, AMeshThatFailsAfterTheHierarchyIsOutLeavesNothing) {
    Write({.meshes = 3000, .badLastIndices = true});
    const Outcome whole = Import(false);
    const Outcome streamed = Import(true);
    // Mesh 2999 is the last of the 3000, so all others come before the failing one.
    EXPECT_EQ(whole.error, "Import of crowd.gltf failed: mesh 2999 primitive 0 has index 7, outside its 3 vertices");
    EXPECT_EQ(streamed.error, whole.error);
    EXPECT_TRUE(streamed.scene.empty());
    EXPECT_EQ(streamed.log, whole.log);
}

TEST_F(StreamedImportTest, DisposingWhileTheSceneIsBuiltFromAReadInProgressLeavesNothing) {
    // The large picture decodes while the parts are made.
    Write({.meshes = 3000, .textureSize = 1024});
    SceneObject& holder = runner.scene.CreateObject("streamed");
    const auto importer = MakeImporter(holder, true);
    bool done = false;
    std::string error;
    runner.scene.Routines().Start(ImportInto(*importer, -1, done, error));
    // Runs until the first object appears under the holder, which shows the build has begun. The
    // frame limit keeps a stuck import from hanging the test; with 100 microseconds a frame it
    // allows at least ten seconds.
    for (int frame = 0; frame < 100000 && !done && holder.Children().empty(); ++frame) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        runner.Frame();
    }
    // An import that had already finished would leave nothing to cancel.
    ASSERT_FALSE(done);
    importer->Dispose();
    // Disposing does not drop the routine: it still has to resume, fail and set done. The frame
    // after it lets the destruction point free the objects.
    EXPECT_TRUE(runner.RunUntil(done));
    runner.Frame();
    // Either message is accepted, since Dispose can meet the import at different points.
    EXPECT_TRUE(error == "Import of crowd.gltf failed: the import was cancelled" ||
                error == "Import of crowd.gltf failed: the importer was disposed")
        << error;
    EXPECT_TRUE(holder.Children().empty());
    EXPECT_EQ(importer->LastImportedScene(), nullptr);
}

}  // namespace
}  // namespace siteview
