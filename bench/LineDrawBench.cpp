// Benchmark of drawing many lines that do not change, as an unchanged grid
// frame hands them over: 1,006,005 segments (a 1000 x 1 x 1000 lattice) as
// one line mesh, uploaded once and drawn from its buffer, against the same
// segments recorded into the list and streamed up every frame (the peer, in
// the same run). The view is small, so rasterising costs little next to what
// the renderer does with the vertices. Each reports frame_ms, waited for.
//
//   build/bench/siteview_line_draw_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/draw/FrameDrawList.h"
#include "engine/draw/LineMesh.h"
#include "render/EglHeadlessContext.h"
#include "render/Renderer.h"

namespace siteview {
namespace {

constexpr int SIZE = 64;
constexpr int CELLS = 1000;

// The lines of a CELLS x 1 x CELLS lattice of unit cells: two levels of
// lines along x and z, and the verticals between them.
std::vector<LineVertex> Lattice() {
    std::vector<LineVertex> vertices;
    const Color color = Color::Blue();
    const auto n = static_cast<float>(CELLS);
    for (float y : {0.0f, 1.0f}) {
        for (int i = 0; i <= CELLS; ++i) {
            const auto at = static_cast<float>(i);
            vertices.insert(vertices.end(), {{{at, y, 0}, color}, {{at, y, n}, color}});
            vertices.insert(vertices.end(), {{{0, y, at}, color}, {{n, y, at}, color}});
        }
    }
    for (int i = 0; i <= CELLS; ++i) {
        for (int j = 0; j <= CELLS; ++j) {
            const auto x = static_cast<float>(i);
            const auto z = static_cast<float>(j);
            vertices.insert(vertices.end(), {{{x, 0, z}, color}, {{x, 1, z}, color}});
        }
    }
    return vertices;
}

FrameDrawList ListLookingDown() {
    FrameDrawList list;
    list.viewportWidth = SIZE;
    list.viewportHeight = SIZE;
    list.projection = Mat4::Orthographic(0, CELLS, 0, CELLS, 0.1f, 100);
    list.view = Mat4::TRS({0, 0, 10}, Quat::Identity(), Vec3::One());
    return list;
}

void RunFrames(benchmark::State& state, bool shared) {
    std::unique_ptr<EglHeadlessContext> context = EglHeadlessContext::Create(SIZE, SIZE);
    std::unique_ptr<Renderer> renderer = context ? Renderer::Create() : nullptr;
    if (!renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    auto mesh = std::make_shared<const LineMesh>(Lattice());
    FrameDrawList list = ListLookingDown();
    LineBatch batch;
    batch.vertices = shared ? LineVertices(mesh) : LineVertices();
    if (!shared) {
        for (const LineVertex& vertex : mesh->Vertices()) batch.vertices.push_back(vertex);
    }
    list.lines.push_back(std::move(batch));
    renderer->DrawFrame(std::span(&list, 1), SIZE, SIZE);  // the mesh's upload, outside the timing
    context->Finish();
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        renderer->DrawFrame(std::span(&list, 1), SIZE, SIZE);
        context->Finish();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["segments"] = static_cast<double>(list.LineSegmentCount());
}

void BM_UnchangedLinesAsOneLineMesh(benchmark::State& state) { RunFrames(state, true); }
void BM_PeerUnchangedLinesStreamedEveryFrame(benchmark::State& state) { RunFrames(state, false); }

BENCHMARK(BM_UnchangedLinesAsOneLineMesh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerUnchangedLinesStreamedEveryFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace siteview
