// Benchmark of glTF import over five inputs, each read four ways in the
// same run. Three inputs are generated into a temporary folder at start-up
// (never committed):
//   json-heavy  a .gltf of about 20 MB of JSON: 50,050 nodes and 50,000
//               one-triangle meshes, each with its own views and accessors,
//               over one small external buffer;
//   base64      a .gltf whose single buffer (3.8 M triangles of positions,
//               normals, texture coordinates and indices) is a base64 data URI;
//   large-glb   a binary .glb of 5 M triangles and 8 JPEG textures of
//               1024 x 1024 in its BIN chunk;
// and two are real models of the validator corpus, when it is there. The ways:
//   siteview   the GltfImporter building the scene through the frame loop,
//              reading on its worker, until the import has ended, and one
//              frame more (where the builder frees its bookkeeping). Frames
//              run back to back; when every routine waits on a worker, the
//              loop blocks until a worker finishes (at most one 60 Hz frame)
//              rather than sleeping a fixed time;
//   siteview-read  the importer's reading stage alone (parse, checks,
//              conversion, decoding, on its threads), the like-for-like peer
//              of the parsers;
//   tinygltf   that parser alone, decoding its images;
//   assimp     that importer alone, its embedded textures then decoded with
//              the engine's image decoder (it has none of its own);
//   read-file  the model file read from disk by the FileLoader, the floor.
// Each way makes one untimed import first, then each run records its median
// time and its peak resident memory above what the process held before it
// (sampled every millisecond, on one more run that is not timed). After the
// runs it prints, per input, siteview's time as ratios of each peer's, the
// peaks, and siteview's longest main-thread frame.
#include <benchmark/benchmark.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <atomic>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// The JPEG encoder's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "engine/image/ImageDecoder.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "importer/FileLoader.h"
#include "importer/GltfImporter.h"
#include "importer/ModelReader.h"
#include "testing/DiscardingLogSink.h"

namespace {

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

constexpr int GRID_CELLS = 90;  // per side: 2 * 90 * 90 = 16,200 triangles a mesh
constexpr int BASE64_MESHES = 235;  // 3.8 M triangles
constexpr int GLB_MESHES = 309;     // 5 M triangles
constexpr int HEAVY_GROUPS = 50;
constexpr int HEAVY_MESHES_PER_GROUP = 1000;
constexpr int TEXTURE_COUNT = 8;
constexpr int TEXTURE_SIZE = 1024;
constexpr double FRAME_60_HZ_SECONDS = 1.0 / 60;
const std::filesystem::path CORPUS = std::filesystem::path(SITEVIEW_CORPORA_DIR) / "gltf-validator";

using DiscardingSink = siteview::testing::DiscardingLogSink;

std::vector<uint8_t> EncodeJpeg(int size, int seed) {
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* pixel = &rgb[(static_cast<size_t>(y) * size + x) * 3];
            pixel[0] = static_cast<uint8_t>((x * 7 + seed * 31) & 0xFF);
            pixel[1] = static_cast<uint8_t>((y * 5 + (x ^ y)) & 0xFF);
            pixel[2] = static_cast<uint8_t>(((x + y) * 3 + seed * 17) & 0xFF);
        }
    }
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    jpeg_mem_dest(&compressor, &output, &outputSize);
    compressor.image_width = static_cast<JDIMENSION>(size);
    compressor.image_height = static_cast<JDIMENSION>(size);
    compressor.input_components = 3;
    compressor.in_color_space = JCS_RGB;
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, 85, TRUE);
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = &rgb[static_cast<size_t>(compressor.next_scanline) * size * 3];
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    std::vector<uint8_t> jpeg(output, output + outputSize);
    jpeg_destroy_compress(&compressor);
    std::free(output);
    return jpeg;
}

template <typename T>
size_t Append(std::vector<uint8_t>& bin, const std::vector<T>& values) {
    const size_t offset = bin.size();
    const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
    bin.insert(bin.end(), bytes, bytes + values.size() * sizeof(T));
    while (bin.size() % 4 != 0) bin.push_back(0);
    return offset;
}

void AppendUint32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

std::string Base64(const std::vector<uint8_t>& bytes) {
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t a = bytes[i];
        const uint32_t b = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const uint32_t c = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t bits = a << 16 | b << 8 | c;
        text += ALPHABET[bits >> 18 & 63];
        text += ALPHABET[bits >> 12 & 63];
        text += i + 1 < bytes.size() ? ALPHABET[bits >> 6 & 63] : '=';
        text += i + 2 < bytes.size() ? ALPHABET[bits & 63] : '=';
    }
    return text;
}

// The JSON lists of a model being written, and its one buffer.
struct ModelParts {
    std::vector<uint8_t> bin;
    std::string views, accessors, meshes, nodes, materials, textures, images, sceneNodes;
    int viewCount = 0;
    int accessorCount = 0;
    int meshCount = 0;
    int nodeCount = 0;

    static void Add(std::string& list, const std::string& item) { list += (list.empty() ? "" : ",") + item; }

    int View(size_t offset, size_t length) {
        Add(views, "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) + ",\"byteLength\":" +
                       std::to_string(length) + "}");
        return viewCount++;
    }
    int Accessor(int view, int componentType, size_t count, const char* type, const std::string& extra = "") {
        Add(accessors, "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" +
                           std::to_string(componentType) + ",\"count\":" + std::to_string(count) + ",\"type\":\"" +
                           type + "\"" + extra + "}");
        return accessorCount++;
    }
    int Node(const std::string& fields) {
        Add(nodes, "{" + fields + "}");
        return nodeCount++;
    }

    std::string Json(const std::string& bufferUri) const {
        std::string json = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" +
                           std::to_string(bin.size()) + bufferUri + "}],\"bufferViews\":[" + views +
                           "],\"accessors\":[" + accessors + "],\"meshes\":[" + meshes + "]";
        if (!materials.empty()) {
            json += ",\"materials\":[" + materials + "],\"textures\":[" + textures + "],\"images\":[" + images + "]";
        }
        return json + ",\"nodes\":[" + nodes + "],\"scenes\":[{\"nodes\":[" + sceneNodes + "]}],\"scene\":0}";
    }
};

// meshCount wavy grids, each with its own node, the materials (if any) in turn.
void AddGridMeshes(ModelParts& parts, int meshCount, int materialCount) {
    const int side = GRID_CELLS + 1;
    for (int m = 0; m < meshCount; ++m) {
        std::vector<float> positions, normals, uv;
        std::vector<uint32_t> indices;
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                const float x = static_cast<float>(column) / GRID_CELLS;
                const float z = static_cast<float>(row) / GRID_CELLS;
                positions.insert(positions.end(), {x, 0.05f * std::sin(10 * x + m) * std::cos(10 * z), z});
                normals.insert(normals.end(), {0, 1, 0});
                uv.insert(uv.end(), {x, z});
            }
        }
        for (int row = 0; row < GRID_CELLS; ++row) {
            for (int column = 0; column < GRID_CELLS; ++column) {
                const auto corner = static_cast<uint32_t>(row * side + column);
                indices.insert(indices.end(),
                               {corner, corner + side, corner + 1, corner + 1, corner + side, corner + side + 1});
            }
        }
        const size_t vertices = static_cast<size_t>(side) * side;
        const int position = parts.Accessor(parts.View(Append(parts.bin, positions), positions.size() * 4), 5126,
                                            vertices, "VEC3", ",\"min\":[0,-0.05,0],\"max\":[1,0.05,1]");
        const int normal = parts.Accessor(parts.View(Append(parts.bin, normals), normals.size() * 4), 5126, vertices, "VEC3");
        const int texCoord = parts.Accessor(parts.View(Append(parts.bin, uv), uv.size() * 4), 5126, vertices, "VEC2");
        const int index =
            parts.Accessor(parts.View(Append(parts.bin, indices), indices.size() * 4), 5125, indices.size(), "SCALAR");
        const std::string material = materialCount ? ",\"material\":" + std::to_string(m % materialCount) : "";
        ModelParts::Add(parts.meshes, "{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(position) +
                                          ",\"NORMAL\":" + std::to_string(normal) + ",\"TEXCOORD_0\":" +
                                          std::to_string(texCoord) + "},\"indices\":" + std::to_string(index) +
                                          material + "}]}");
        const int node = parts.Node("\"mesh\":" + std::to_string(parts.meshCount++) + ",\"translation\":[" +
                                    std::to_string(m % 16) + ",0," + std::to_string(m / 16) + "]");
        ModelParts::Add(parts.sceneNodes, std::to_string(node));
    }
}

void AddJpegMaterials(ModelParts& parts) {
    for (int t = 0; t < TEXTURE_COUNT; ++t) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(TEXTURE_SIZE, t);
        const int view = parts.View(Append(parts.bin, jpeg), jpeg.size());
        ModelParts::Add(parts.images, "{\"bufferView\":" + std::to_string(view) + ",\"mimeType\":\"image/jpeg\"}");
        ModelParts::Add(parts.textures, "{\"source\":" + std::to_string(t) + "}");
        ModelParts::Add(parts.materials,
                        "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":" + std::to_string(t) + "}}}");
    }
}

// Groups of named nodes, each holding one triangle mesh with its own views
// and accessors over the same few bytes.
ModelParts MakeJsonHeavy() {
    ModelParts parts;
    const size_t positions = Append(parts.bin, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
    const size_t normals = Append(parts.bin, std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1});
    for (int g = 0; g < HEAVY_GROUPS; ++g) {
        std::string children;
        for (int i = 0; i < HEAVY_MESHES_PER_GROUP; ++i) {
            const int position =
                parts.Accessor(parts.View(positions, 36), 5126, 3, "VEC3", ",\"min\":[0,0,0],\"max\":[1,1,0]");
            const int normal = parts.Accessor(parts.View(normals, 36), 5126, 3, "VEC3");
            ModelParts::Add(parts.meshes, "{\"name\":\"mesh " + std::to_string(parts.meshCount) +
                                              "\",\"primitives\":[{\"attributes\":{\"POSITION\":" +
                                              std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal) +
                                              "}}]}");
            const int node = parts.Node("\"name\":\"part " + std::to_string(parts.nodeCount) + "\",\"mesh\":" +
                                        std::to_string(parts.meshCount++) + ",\"translation\":[" + std::to_string(i % 40) +
                                        ".5," + std::to_string(g) + ".25," + std::to_string(i / 40) + ".75]");
            ModelParts::Add(children, std::to_string(node));
        }
        const int group = parts.Node("\"name\":\"group " + std::to_string(g) + "\",\"children\":[" + children + "]");
        ModelParts::Add(parts.sceneNodes, std::to_string(group));
    }
    return parts;
}

std::vector<uint8_t> PackGlb(std::string json, const std::vector<uint8_t>& bin) {
    while (json.size() % 4 != 0) json += ' ';
    std::vector<uint8_t> glb;
    AppendUint32(glb, 0x46546C67);
    AppendUint32(glb, 2);
    AppendUint32(glb, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    AppendUint32(glb, static_cast<uint32_t>(json.size()));
    AppendUint32(glb, 0x4E4F534A);
    glb.insert(glb.end(), json.begin(), json.end());
    AppendUint32(glb, static_cast<uint32_t>(bin.size()));
    AppendUint32(glb, 0x004E4942);
    glb.insert(glb.end(), bin.begin(), bin.end());
    return glb;
}

void WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct Input {
    std::string name;
    std::filesystem::path folder;
    std::string fileName;

    std::filesystem::path Path() const { return folder / fileName; }
};

// The generated models on disk for the whole run.
class GeneratedInputs {
public:
    GeneratedInputs() : folder_(std::filesystem::temp_directory_path() / ("siteview-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        {
            const ModelParts heavy = MakeJsonHeavy();
            const std::string json = heavy.Json(",\"uri\":\"json-heavy.bin\"");
            WriteFile(folder_ / "json-heavy.gltf", json.data(), json.size());
            WriteFile(folder_ / "json-heavy.bin", heavy.bin.data(), heavy.bin.size());
        }
        {
            ModelParts base64;
            AddGridMeshes(base64, BASE64_MESHES, 0);
            const std::string json = base64.Json(",\"uri\":\"data:application/octet-stream;base64," + Base64(base64.bin) + "\"");
            WriteFile(folder_ / "base64.gltf", json.data(), json.size());
        }
        {
            ModelParts glb;
            AddJpegMaterials(glb);
            AddGridMeshes(glb, GLB_MESHES, TEXTURE_COUNT);
            const std::vector<uint8_t> bytes = PackGlb(glb.Json(""), glb.bin);
            WriteFile(folder_ / "large.glb", bytes.data(), bytes.size());
        }
        inputs_ = {{"json-heavy", folder_, "json-heavy.gltf"}, {"base64", folder_, "base64.gltf"},
                   {"large-glb", folder_, "large.glb"}};
        for (const char* model : {"base/data/mesh/primitive_generated_tangent_space.gltf",
                                  "ext/KHR_materials_variants/data/primitive/valid.gltf"}) {
            const std::filesystem::path path = CORPUS / model;
            if (std::filesystem::exists(path)) {
                inputs_.push_back({"corpus:" + path.filename().string(), path.parent_path(), path.filename().string()});
            }
        }
    }
    ~GeneratedInputs() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::vector<Input>& Inputs() const { return inputs_; }

private:
    std::filesystem::path folder_;
    std::vector<Input> inputs_;
};

// Resident memory in bytes now.
uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// The most resident memory seen, sampled every millisecond on a thread of
// its own while it lives.
class PeakSampler {
public:
    PeakSampler() : peak_(ResidentBytes()), thread_([this] {
                        while (!stop_) {
                            peak_ = std::max<uint64_t>(peak_, ResidentBytes());
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                    }) {}
    ~PeakSampler() { Stop(); }
    uint64_t Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        peak_ = std::max<uint64_t>(peak_, ResidentBytes());
        return peak_;
    }

private:
    std::atomic<uint64_t> peak_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

struct Figures {
    double medianSeconds = 0;
    double peakBytes = 0;
    double longestFrameSeconds = 0;
};
std::map<std::string, std::map<std::string, Figures>> figures;  // by input, then way

// Runs one import per iteration and records its median time (one slow run on
// a busy machine moves it little) and peak memory.
void Measure(benchmark::State& state, const Input& input, const std::string& way,
             const std::function<std::string(Figures&)>& importOnce) {
    Figures& recorded = figures[input.name][way];
    // One untimed import first: the first imports in a process meet memory
    // the allocator has yet to gather (several times slower for the large
    // files), and without it whichever way ran first for an input would pay
    // for the ways after it.
    Figures warmUp;
    importOnce(warmUp);
    std::vector<double> times;
    for (auto _ : state) {
        const SteadyClock::time_point start = SteadyClock::now();
        const std::string error = importOnce(recorded);
        times.push_back(Seconds(SteadyClock::now() - start).count());
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    recorded.medianSeconds = times[times.size() / 2];
    state.counters["median_ms"] = recorded.medianSeconds * 1000;
    // The sampler slows page faults, so memory is measured on a run of its own.
    const uint64_t before = ResidentBytes();
    PeakSampler sampler;
    Figures untimed;
    importOnce(untimed);
    const uint64_t high = sampler.Stop();
    const uint64_t peak = high > before ? high - before : 0;
    recorded.peakBytes = static_cast<double>(peak);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

siteview::Routine RunImport(siteview::GltfImporter& importer, bool& done, std::string& error) {
    try {
        co_await importer.ImportScene();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    done = true;
}

std::string SiteviewImport(const Input& input, Figures& recorded) {
    DiscardingSink sink;
    const siteview::LogSinkScope scope(sink);
    siteview::VirtualClock clock;
    siteview::Scene scene(clock);
    siteview::SceneObject& holder = scene.CreateObject("Model");
    siteview::GltfImporter importer(input.fileName, std::make_shared<siteview::FileLoader>(input.folder),
                                    siteview::ImportScheduler::FindOrAdd(holder));
    importer.settings.sceneParent = holder.SelfRef();
    importer.settings.collider = siteview::ColliderKind::Box;
    bool done = false;
    std::string error;
    scene.Routines().Start(RunImport(importer, done, error));
    auto frame = [&] {
        clock.Advance(FRAME_60_HZ_SECONDS);
        const SteadyClock::time_point frameStart = SteadyClock::now();
        scene.RunFrame(FRAME_60_HZ_SECONDS);
        recorded.longestFrameSeconds =
            std::max(recorded.longestFrameSeconds, Seconds(SteadyClock::now() - frameStart).count());
    };
    while (!done) {
        frame();
        scene.Routines().WaitForWorkers(FRAME_60_HZ_SECONDS);
    }
    // The frame after, which frees what the import no longer needs.
    frame();
    return error;
}

std::string SiteviewRead(const Input& input) {
    siteview::ModelRequest request;
    request.loader = std::make_shared<siteview::FileLoader>(input.folder);
    request.fileName = input.fileName;
    try {
        benchmark::DoNotOptimize(siteview::ReadModel(request)->meshes.size());
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

std::string TinyGltfAlone(const Input& input) {
    tinygltf::TinyGLTF parser;
    tinygltf::Model model;
    std::string error, warning;
    const std::string path = input.Path().string();
    const bool loaded = input.fileName.ends_with(".glb") ? parser.LoadBinaryFromFile(&model, &error, &warning, path)
                                                         : parser.LoadASCIIFromFile(&model, &error, &warning, path);
    if (!loaded) return error.empty() ? "tinygltf refused the file" : error;
    benchmark::DoNotOptimize(model.meshes.size());
    return "";
}

std::string AssimpAlone(const Input& input) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(input.Path().string(), 0);
    if (!scene) return importer.GetErrorString();
    for (unsigned i = 0; i < scene->mNumTextures; ++i) {
        const aiTexture& texture = *scene->mTextures[i];
        if (texture.mHeight != 0) continue;  // already decoded
        const auto* bytes = reinterpret_cast<const uint8_t*>(texture.pcData);
        benchmark::DoNotOptimize(siteview::DecodeImage(std::span<const uint8_t>(bytes, texture.mWidth)).width);
    }
    return "";
}

std::string ReadFileAlone(const Input& input) {
    const siteview::FileLoader loader(input.folder);
    benchmark::DoNotOptimize(loader.Read(input.fileName, {}).size());
    return "";
}

void RegisterAll(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
        const bool small = input.name.starts_with("corpus:");
        auto add = [&](const std::string& way, std::function<std::string(const Input&, Figures&)> importOnce) {
            auto* benchmark = benchmark::RegisterBenchmark(
                (way + "/" + input.name).c_str(),
                [input, way, importOnce](benchmark::State& state) {
                    Measure(state, input, way, [&](Figures& recorded) { return importOnce(input, recorded); });
                });
            benchmark->Unit(benchmark::kMillisecond)->UseRealTime();
            if (small) {
                benchmark->MinTime(0.5);
            } else {
                benchmark->Iterations(5);
            }
        };
        add("siteview", SiteviewImport);
        add("siteview-read", [](const Input& in, Figures&) { return SiteviewRead(in); });
        add("tinygltf", [](const Input& in, Figures&) { return TinyGltfAlone(in); });
        add("assimp", [](const Input& in, Figures&) { return AssimpAlone(in); });
        add("read-file", [](const Input& in, Figures&) { return ReadFileAlone(in); });
    }
}

void PrintRatios(const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
        const auto& ways = figures[input.name];
        const auto ours = ways.find("siteview");
        if (ours == ways.end() || ours->second.medianSeconds <= 0) continue;
        std::printf("%s (%.1f MB):\n", input.name.c_str(),
                    static_cast<double>(std::filesystem::file_size(input.Path())) / 1e6);
        for (const char* mine : {"siteview", "siteview-read"}) {
            const auto me = ways.find(mine);
            if (me == ways.end() || me->second.medianSeconds <= 0) continue;
            std::printf("   %s %.3f s:", mine, me->second.medianSeconds);
            for (const char* peer : {"tinygltf", "assimp", "read-file"}) {
                const auto found = ways.find(peer);
                if (found != ways.end() && found->second.medianSeconds > 0)
                    std::printf("  / %s %.2f", peer, me->second.medianSeconds / found->second.medianSeconds);
            }
            std::printf("\n");
        }
        std::printf("   longest main-thread frame %.2f ms; peak MB:", ours->second.longestFrameSeconds * 1000);
        for (const auto& [way, recorded] : ways) std::printf(" %s %.0f", way.c_str(), recorded.peakBytes / 1e6);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const GeneratedInputs generated;
    RegisterAll(generated.Inputs());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios(generated.Inputs());
    return 0;
}
