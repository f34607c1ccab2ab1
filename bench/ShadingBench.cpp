// ShadingBench: drawing a demo-site frame — the site scene with the demo
// content (lit cubes in the four render modes, markers, labels, grid, axes)
// and six buildings of floors — at 1280 x 720 with 4x MSAA on the headless
// context, by the basic shading (flat ambient, no sky, no shadows: the
// renderer as it was before physical light) and by the physical shading
// with the sun's shadows on and off.
//
// All three run in the same process on the same recorded lists, so their
// frame_ms read as ratios of each other (the target: the physical path at
// most twice the basic one). llvmpipe's thread count is fixed
// (LP_NUM_THREADS, 4 unless set) so that runs compare.
//
//   build/bench/siteview_shading_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "apps/demo/DemoContent.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/time/VirtualClock.h"
#include "render/EglHeadlessContext.h"
#include "render/Renderer.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int FRAMES = 3;

// A square outline of side `side` at (x, z), as the polygon command takes it.
std::string Outline(float x, float z, float side) {
    const auto point = [](float px, float pz) { return std::to_string(px) + "#0#" + std::to_string(pz); };
    return point(x, z) + "^" + point(x + side, z) + "^" + point(x + side, z + side) + "^" + point(x, z + side);
}

struct Fixture {
    VirtualClock clock;
    RecordingHostChannel channel;
    SiteView view{clock, channel};
    std::unique_ptr<EglHeadlessContext> context = EglHeadlessContext::Create(WIDTH, HEIGHT);
    std::unique_ptr<Renderer> basic = context ? Renderer::Create(Shading::Basic) : nullptr;
    std::unique_ptr<Renderer> physical = context ? Renderer::Create(Shading::PhysicallyBased) : nullptr;
    std::vector<FrameDrawList> shadowed;
    std::vector<FrameDrawList> unshadowed;

    Fixture() {
        view.SetSize(WIDTH, HEIGHT);
        AddDemoContent(view);
        for (int i = 0; i < 6; ++i) {
            const float x = static_cast<float>(i % 3) * 9 - 14;
            const float z = static_cast<float>(i / 3) * 9 + 6;
            view.Send("PolygonManager", "AddPolygonAndroid",
                      "b" + std::to_string(i) + "^" + std::to_string(2 + i) + "^3^" + Outline(x, z, 6));
        }
        for (int frame = 1; frame <= FRAMES; ++frame) {
            clock.Set(frame / 60.0);
            view.RunFrame(1.0 / 60);
        }
        shadowed = view.GetScene().LastFrame();
        unshadowed = shadowed;
        for (FrameDrawList& list : unshadowed) list.lighting.shadows = false;
    }
};

Fixture& SharedFixture() {
    static Fixture fixture;
    return fixture;
}

// Draws the lists with the renderer once per iteration (uploads and the
// sky's prefiltering happen first, untimed) and reports the frame time.
void RunFrames(benchmark::State& state, Renderer* renderer, const std::vector<FrameDrawList>& lists) {
    Fixture& fixture = SharedFixture();
    if (renderer == nullptr) {
        state.SkipWithError("no headless GL context");
        return;
    }
    renderer->DrawFrame(lists, WIDTH, HEIGHT);
    fixture.context->Finish();
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        renderer->DrawFrame(lists, WIDTH, HEIGHT);
        fixture.context->Finish();
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = renderer->LastFrameStats().drawCalls;
    state.counters["shadow_draw_calls"] = renderer->LastFrameStats().shadowDrawCalls;
    state.counters["samples"] = fixture.context->Samples();
}

void BM_BasicShading(benchmark::State& state) {
    Fixture& fixture = SharedFixture();
    RunFrames(state, fixture.basic.get(), fixture.shadowed);
}

void BM_PhysicalShadingWithShadows(benchmark::State& state) {
    Fixture& fixture = SharedFixture();
    RunFrames(state, fixture.physical.get(), fixture.shadowed);
}

void BM_PhysicalShadingWithoutShadows(benchmark::State& state) {
    Fixture& fixture = SharedFixture();
    RunFrames(state, fixture.physical.get(), fixture.unshadowed);
}

BENCHMARK(BM_BasicShading)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhysicalShadingWithShadows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhysicalShadingWithoutShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace siteview

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "4", 0);
    benchmark::AddCustomContext("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
