// Benchmark of glTF import: one generated binary model of about a million
// triangles (64 meshes of 16,200 triangles, 8 JPEG textures of 1024 x 1024,
// written to a temporary folder at start-up, never committed) read three
// ways in the same run, textures decoded in all three:
//   siteview  the GltfImporter building the scene through the frame loop,
//             reading on its worker (images decoding on a second thread),
//             until the import has ended;
//   siteview-read-one-thread  the importer's reading stage alone (parse,
//             checks, conversion, decoding) on one thread, the like-for-like
//             peer of tinygltf's parse;
//   tinygltf  the parser alone, with its own image decoding;
//   assimp    the importer alone, its embedded textures then decoded with the
//             engine's image decoder (it has none of its own).
// After the runs it prints siteview's times as ratios of each peer's, and the
// longest main-thread frame during siteview's imports against a 60 Hz frame.
#include <benchmark/benchmark.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

namespace {

using Seconds = std::chrono::duration<double>;
using SteadyClock = std::chrono::steady_clock;

constexpr int MESH_COUNT = 64;
constexpr int GRID_CELLS = 90;  // per side: 2 * 90 * 90 = 16,200 triangles a mesh
constexpr int TEXTURE_COUNT = 8;
constexpr int TEXTURE_SIZE = 1024;
constexpr double FRAME_60_HZ_SECONDS = 1.0 / 60;

class DiscardingSink : public siteview::LogSink {
public:
    void Write(siteview::LogLevel, std::string_view) override {}
};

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
void Append(std::vector<uint8_t>& bin, const std::vector<T>& values) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
    bin.insert(bin.end(), bytes, bytes + values.size() * sizeof(T));
    while (bin.size() % 4 != 0) bin.push_back(0);
}

void AppendUint32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The model as a binary glTF file: a grid of wavy meshes, each with its own
// node and one of the textured materials.
std::vector<uint8_t> MakeLargeGlb() {
    std::vector<uint8_t> bin;
    std::string views, accessors, meshes, nodes, materials, textures, images;
    int viewCount = 0;
    auto addView = [&](size_t offset, size_t length) {
        views += std::string(viewCount ? "," : "") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                 ",\"byteLength\":" + std::to_string(length) + "}";
        return viewCount++;
    };
    const int side = GRID_CELLS + 1;
    for (int m = 0; m < MESH_COUNT; ++m) {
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
        const int first = m * 4;
        size_t offset = bin.size();
        Append(bin, positions);
        addView(offset, positions.size() * 4);
        offset = bin.size();
        Append(bin, normals);
        addView(offset, normals.size() * 4);
        offset = bin.size();
        Append(bin, uv);
        addView(offset, uv.size() * 4);
        offset = bin.size();
        Append(bin, indices);
        addView(offset, indices.size() * 4);
        const std::string vertexCount = std::to_string(side * side);
        accessors += std::string(m ? "," : "") + "{\"bufferView\":" + std::to_string(first) +
                     ",\"componentType\":5126,\"count\":" + vertexCount +
                     ",\"type\":\"VEC3\",\"min\":[0,-0.05,0],\"max\":[1,0.05,1]},"
                     "{\"bufferView\":" +
                     std::to_string(first + 1) + ",\"componentType\":5126,\"count\":" + vertexCount +
                     ",\"type\":\"VEC3\"},{\"bufferView\":" + std::to_string(first + 2) +
                     ",\"componentType\":5126,\"count\":" + vertexCount +
                     ",\"type\":\"VEC2\"},{\"bufferView\":" + std::to_string(first + 3) +
                     ",\"componentType\":5125,\"count\":" + std::to_string(indices.size()) + ",\"type\":\"SCALAR\"}";
        meshes +=
            std::string(m ? "," : "") + "{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(first) +
            ",\"NORMAL\":" + std::to_string(first + 1) + ",\"TEXCOORD_0\":" + std::to_string(first + 2) +
            "},\"indices\":" + std::to_string(first + 3) + ",\"material\":" + std::to_string(m % TEXTURE_COUNT) + "}]}";
        nodes += std::string(m ? "," : "") + "{\"mesh\":" + std::to_string(m) + ",\"translation\":[" +
                 std::to_string(m % 8) + ",0," + std::to_string(m / 8) + "]}";
    }
    for (int t = 0; t < TEXTURE_COUNT; ++t) {
        const std::vector<uint8_t> jpeg = EncodeJpeg(TEXTURE_SIZE, t);
        const size_t offset = bin.size();
        Append(bin, jpeg);
        const int view = addView(offset, jpeg.size());
        images +=
            std::string(t ? "," : "") + "{\"bufferView\":" + std::to_string(view) + ",\"mimeType\":\"image/jpeg\"}";
        textures += std::string(t ? "," : "") + "{\"source\":" + std::to_string(t) + "}";
        materials += std::string(t ? "," : "") +
                     "{\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":" + std::to_string(t) + "}}}";
    }
    std::string sceneNodes;
    for (int m = 0; m < MESH_COUNT; ++m) sceneNodes += std::string(m ? "," : "") + std::to_string(m);
    std::string json = "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) +
                       "}],\"bufferViews\":[" + views + "],\"accessors\":[" + accessors + "],\"meshes\":[" + meshes +
                       "],\"materials\":[" + materials + "],\"textures\":[" + textures + "],\"images\":[" + images +
                       "],\"nodes\":[" + nodes + "],\"scenes\":[{\"nodes\":[" + sceneNodes + "]}],\"scene\":0}";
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

// The model on disk for the whole run.
class ModelFile {
public:
    ModelFile() : folder_(std::filesystem::temp_directory_path() / ("siteview-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        const std::vector<uint8_t> glb = MakeLargeGlb();
        std::ofstream(Path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(glb.data()), static_cast<std::streamsize>(glb.size()));
    }
    ~ModelFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path Path() const { return folder_ / "large.glb"; }

private:
    std::filesystem::path folder_;
};

const ModelFile& Model() {
    static const ModelFile model;
    return model;
}

// Mean seconds per import of each way, and siteview's longest frame.
std::map<std::string, double> meanSeconds;
double longestFrameSeconds = 0;

void Record(benchmark::State& state, const std::string& name, double totalSeconds) {
    if (state.iterations() > 0) meanSeconds[name] = totalSeconds / static_cast<double>(state.iterations());
}

siteview::Routine RunImport(siteview::GltfImporter& importer, bool& done, std::string& error) {
    try {
        co_await importer.ImportScene();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    done = true;
}

void SiteviewImport(benchmark::State& state) {
    DiscardingSink sink;
    const siteview::LogSinkScope scope(sink);
    double total = 0;
    for (auto _ : state) {
        siteview::VirtualClock clock;
        siteview::Scene scene(clock);
        siteview::SceneObject& holder = scene.CreateObject("Model");
        siteview::GltfImporter importer("large.glb", std::make_shared<siteview::FileLoader>(Model().Folder()),
                                        siteview::ImportScheduler::FindOrAdd(holder));
        importer.settings.sceneParent = holder.SelfRef();
        importer.settings.collider = siteview::ColliderKind::Box;
        bool done = false;
        std::string error;
        const SteadyClock::time_point start = SteadyClock::now();
        scene.Routines().Start(RunImport(importer, done, error));
        while (!done) {
            clock.Advance(FRAME_60_HZ_SECONDS);
            const SteadyClock::time_point frameStart = SteadyClock::now();
            scene.RunFrame(FRAME_60_HZ_SECONDS);
            longestFrameSeconds = std::max(longestFrameSeconds, Seconds(SteadyClock::now() - frameStart).count());
            if (scene.Routines().AllWaitingOnWorkers()) std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        total += Seconds(SteadyClock::now() - start).count();
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    Record(state, "siteview", total);
    state.counters["longest_frame_ms"] = longestFrameSeconds * 1000;
}

void SiteviewReadOneThread(benchmark::State& state) {
    siteview::ModelRequest request;
    request.loader = std::make_shared<siteview::FileLoader>(Model().Folder());
    request.fileName = "large.glb";
    request.parallel = false;
    double total = 0;
    for (auto _ : state) {
        const SteadyClock::time_point start = SteadyClock::now();
        benchmark::DoNotOptimize(siteview::ReadModel(request)->meshes.size());
        total += Seconds(SteadyClock::now() - start).count();
    }
    Record(state, "siteview-read-one-thread", total);
}

void TinyGltfAlone(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const SteadyClock::time_point start = SteadyClock::now();
        tinygltf::TinyGLTF parser;
        tinygltf::Model model;
        std::string error, warning;
        if (!parser.LoadBinaryFromFile(&model, &error, &warning, Model().Path().string())) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(model.images.size());
        total += Seconds(SteadyClock::now() - start).count();
    }
    Record(state, "tinygltf", total);
}

void AssimpAlone(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        const SteadyClock::time_point start = SteadyClock::now();
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(Model().Path().string(), 0);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        for (unsigned i = 0; i < scene->mNumTextures; ++i) {
            const aiTexture& texture = *scene->mTextures[i];
            if (texture.mHeight != 0) continue;  // already decoded
            const auto* bytes = reinterpret_cast<const uint8_t*>(texture.pcData);
            benchmark::DoNotOptimize(siteview::DecodeImage(std::span<const uint8_t>(bytes, texture.mWidth)).width);
        }
        total += Seconds(SteadyClock::now() - start).count();
    }
    Record(state, "assimp", total);
}

BENCHMARK(SiteviewImport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(SiteviewReadOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(TinyGltfAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(AssimpAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void PrintRatios() {
    for (const char* ours : {"siteview", "siteview-read-one-thread"}) {
        const auto mine = meanSeconds.find(ours);
        if (mine == meanSeconds.end()) continue;
        for (const char* peer : {"tinygltf", "assimp"}) {
            const auto found = meanSeconds.find(peer);
            if (found != meanSeconds.end() && found->second > 0) {
                std::printf("%s / %s: %.2f\n", ours, peer, mine->second / found->second);
            }
        }
    }
    std::printf("longest main-thread frame during siteview's imports: %.2f ms (a 60 Hz frame is %.2f ms)\n",
                longestFrameSeconds * 1000, FRAME_60_HZ_SECONDS * 1000);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Model();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
