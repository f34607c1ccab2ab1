// The importer over every file of the glTF validator's test corpus: no file
// may crash it, hang it or leak (the sanitizer build checks the last), a
// failure is exactly one error line with nothing built, structurally broken
// files fail, and every valid file loads with the draw calls and vertex counts
// their reports give. The corpus lives beside the checkout
// (../shared/corpora/gltf-validator, see its README); without it the test
// skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/log/Log.h"
#include "importer/FileLoader.h"
#include "importer/GltfImporter.h"
#include "importer/ModelReader.h"
#include "importer/tests/ImportTestSupport.h"

namespace siteview {
namespace {

const std::filesystem::path CORPUS = std::filesystem::path(SITEVIEW_CORPORA_DIR) / "gltf-validator";

// Valid files with primitives the importer does not draw, and why.
const std::map<std::string, std::string> UNDRAWN_VALID_FILES = {
    {"base/data/mesh/invalid_tangent.gltf", "points are not drawn"},
    {"base/data/mesh/primitive_no_position.gltf", "a primitive without positions is not drawn"},
};

// Errors of these kinds are structural: a file that has one (outside an
// extension the importer does not read) must fail.
const std::set<std::string> STRUCTURAL_CODES = {
    "UNRESOLVED_REFERENCE",
    "NODE_LOOP",
    "NODE_PARENT_OVERRIDE",
    "ACCESSOR_TOO_LONG",
    "BUFFER_VIEW_TOO_LONG",
    "ACCESSOR_INDEX_OOB",
    "UNKNOWN_ASSET_MAJOR_VERSION",
    "GLB_INVALID_MAGIC",
    "GLB_INVALID_VERSION",
    "GLB_LENGTH_TOO_SMALL",
    "GLB_LENGTH_MISMATCH",
    "GLB_CHUNK_TOO_BIG",
    "GLB_UNEXPECTED_END_OF_HEADER",
    "GLB_UNEXPECTED_END_OF_CHUNK_HEADER",
    "GLB_UNEXPECTED_END_OF_CHUNK_DATA",
    "GLB_UNEXPECTED_FIRST_CHUNK",
    "GLB_DUPLICATE_CHUNK",
    "GLB_EMPTY_CHUNK",
    "INVALID_JSON",
};

// Files with a structural error that load all the same, and why.
const std::map<std::string, std::string> TOLERATED_FILES = {
    {"base/data/glb/bom.glb", "a byte-order mark before the JSON is skipped"},
    {"base/data/json/bom.gltf", "a byte-order mark before the JSON is skipped"},
};

// What the test reads from a validator report. The reports are the
// validator's own pretty-printed JSON, so plain text search finds the fields.
struct Report {
    int errors = 0;
    bool structural = false;
    long drawCalls = 0;
    long vertices = 0;
};

long NumberAfter(const std::string& text, const std::string& key, size_t from = 0, size_t until = std::string::npos) {
    const size_t at = text.find("\"" + key + "\": ", from);
    if (at == std::string::npos || at >= until) return -1;
    return std::stol(text.substr(at + key.size() + 4, 20));
}

std::string StringAfter(const std::string& text, const std::string& key, size_t from, size_t until) {
    const size_t at = text.find("\"" + key + "\": \"", from);
    if (at == std::string::npos || at >= until) return "";
    const size_t start = at + key.size() + 5;
    return text.substr(start, text.find('"', start) - start);
}

Report ReadReport(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    Report report;
    report.errors = static_cast<int>(NumberAfter(text, "numErrors"));
    report.drawCalls = NumberAfter(text, "drawCallCount");
    report.vertices = NumberAfter(text, "totalVertexCount");
    const std::string codeKey = "\"code\": \"";
    for (size_t at = text.find(codeKey); at != std::string::npos;) {
        const size_t next = text.find(codeKey, at + 1);
        const std::string code = StringAfter(text, "code", at, next);
        const bool error = NumberAfter(text, "severity", at, next) == 0;
        const bool inExtension = StringAfter(text, "pointer", at, next).find("/extensions/") != std::string::npos;
        if (error && !inExtension && STRUCTURAL_CODES.count(code)) report.structural = true;
        at = next;
    }
    return report;
}

Routine ImportUncaught(GltfImporter& importer, bool& done) {
    struct MarkDone {
        bool& done;
        ~MarkDone() { done = true; }
    };
    const MarkDone mark{done};
    co_await importer.ImportScene();
}

TEST(CorpusTest, ImportsEveryFileOfTheValidatorCorpus) {
    if (!std::filesystem::is_directory(CORPUS)) {
        GTEST_SKIP() << "the glTF validator corpus is not at " << CORPUS << " (see ../shared/corpora/README.md)";
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CORPUS)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".gltf" || extension == ".glb")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 300u);

    testing::RoutineRunner runner;
    LogCapture log;
    const LogSinkScope scope(log);
    size_t loaded = 0, failed = 0, countsChecked = 0;
    for (const std::filesystem::path& file : files) {
        const std::string name = std::filesystem::relative(file, CORPUS).generic_string();
        SCOPED_TRACE(name);
        const Report report = ReadReport(file.string() + ".report.json");
        log.Clear();
        SceneObject& holder = runner.scene.CreateObject("Model");
        const auto loader = std::make_shared<FileLoader>(file.parent_path());
        GltfImporter importer(file.filename().string(), loader, ImportScheduler::FindOrAdd(holder));
        importer.settings.sceneParent = holder.SelfRef();
        importer.settings.collider = ColliderKind::Box;
        bool done = false;
        runner.scene.Routines().Start(ImportUncaught(importer, done));
        ASSERT_TRUE(runner.RunUntil(done, 1000)) << "the import did not end";

        size_t errorLines = 0;
        for (const LogCapture::Line& line : log.Lines()) errorLines += line.level == LogLevel::Error;
        const bool succeeded = errorLines == 0;
        if (succeeded) {
            ++loaded;
        } else {
            ++failed;
            EXPECT_EQ(errorLines, 1u);
            EXPECT_TRUE(holder.Children().empty()) << "a failed import built objects";
        }

        if (report.errors == 0) {
            EXPECT_TRUE(succeeded) << (log.Lines().empty() ? "" : log.Lines().back().text);
            if (succeeded && !UNDRAWN_VALID_FILES.count(name)) {
                ModelRequest request;
                request.loader = loader;
                request.fileName = file.filename().string();
                const std::shared_ptr<ModelData> model = ReadModel(request);
                long drawCalls = 0, vertices = 0;
                for (const ModelMesh& mesh : model->meshes) {
                    for (const ModelPrimitive& primitive : mesh.primitives) {
                        ++drawCalls;
                        vertices += static_cast<long>(primitive.mesh->Vertices().size());
                    }
                }
                EXPECT_EQ(drawCalls, report.drawCalls);
                EXPECT_EQ(vertices, report.vertices);
                ++countsChecked;
            }
        } else if (report.structural) {
            EXPECT_EQ(succeeded, TOLERATED_FILES.count(name) > 0);
        }
        runner.scene.Destroy(holder);
        runner.Frame();
    }
    // The corpus holds valid and broken files in about equal measure.
    EXPECT_GT(loaded, 150u);
    EXPECT_GT(failed, 80u);
    EXPECT_GT(countsChecked, 100u);
}

}  // namespace
}  // namespace siteview
