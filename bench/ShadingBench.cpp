// ShadingBench: drawing a demo-site frame — the site scene with the demo
// content (lit cubes in the four render modes, markers, labels, grid, axes)
// and six buildings of floors — at 1280 x 720 with 4x MSAA on the headless
// context, by the basic shading (flat ambient, no sky, no shadows: the
// renderer as it was before physical light) and by the physical shading
// with the sun's shadows on and off.
//
// The paths draw the same recorded lists in turn within each iteration, and
// the benchmark reports the physical paths' ratios to the basic one (the
// target: at most 2). A still frame keeps its shadow map, so the shadowed
// path is timed twice: as recorded (the map kept from the iteration before)
// and with the whole scene nudged sideways and back, which redraws the map
// every frame as moving casters or a camera that sees more or less do.
// llvmpipe's thread count is fixed (LP_NUM_THREADS, 4 unless set) so that
// runs compare.
//
//   build/bench/siteview_shading_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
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
    // Draws only the nudged lists, so that the other keeps its map.
    std::unique_ptr<Renderer> redrawing = context ? Renderer::Create(Shading::PhysicallyBased) : nullptr;
    std::vector<FrameDrawList> shadowed;
    std::vector<FrameDrawList> unshadowed;
    std::vector<FrameDrawList> nudged[2];  // shadowed, the meshes a little to either side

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
        for (int i = 0; i < 2; ++i) {
            nudged[i] = shadowed;
            const Mat4 step = Mat4::Translate({i == 0 ? 1e-3f : -1e-3f, 0, 0});
            for (FrameDrawList& list : nudged[i]) {
                for (MeshDraw& draw : list.meshes) draw.model = step * draw.model;
            }
        }
    }
};

Fixture& SharedFixture() {
    static Fixture fixture;
    return fixture;
}

// One frame drawn and waited for; its wall time in milliseconds.
double TimedFrame(Fixture& fixture, Renderer& renderer, const std::vector<FrameDrawList>& lists) {
    const auto start = std::chrono::steady_clock::now();
    renderer.DrawFrame(lists, WIDTH, HEIGHT);
    fixture.context->Finish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration draws the frame by all the paths in turn, so that they
// share whatever else the machine is doing; the counters are their mean
// frame times and the physical paths' ratios to the basic one.
void BM_ShadingPaths(benchmark::State& state) {
    Fixture& fixture = SharedFixture();
    if (!fixture.basic || !fixture.physical || !fixture.redrawing) {
        state.SkipWithError("no headless GL context");
        return;
    }
    // Uploads and the sky's prefiltering happen here, untimed.
    TimedFrame(fixture, *fixture.basic, fixture.shadowed);
    TimedFrame(fixture, *fixture.physical, fixture.shadowed);
    TimedFrame(fixture, *fixture.physical, fixture.unshadowed);
    TimedFrame(fixture, *fixture.redrawing, fixture.nudged[0]);
    double basicMs = 0;
    double shadowedMs = 0;
    double redrawnMs = 0;
    double unshadowedMs = 0;
    int nudge = 0;
    for (auto _ : state) {
        basicMs += TimedFrame(fixture, *fixture.basic, fixture.shadowed);
        shadowedMs += TimedFrame(fixture, *fixture.physical, fixture.shadowed);
        unshadowedMs += TimedFrame(fixture, *fixture.physical, fixture.unshadowed);
        nudge = 1 - nudge;
        redrawnMs += TimedFrame(fixture, *fixture.redrawing, fixture.nudged[nudge]);
    }
    state.counters["basic_ms"] = benchmark::Counter(basicMs, benchmark::Counter::kAvgIterations);
    state.counters["shadowed_ms"] = benchmark::Counter(shadowedMs, benchmark::Counter::kAvgIterations);
    state.counters["unshadowed_ms"] = benchmark::Counter(unshadowedMs, benchmark::Counter::kAvgIterations);
    state.counters["redrawn_ms"] = benchmark::Counter(redrawnMs, benchmark::Counter::kAvgIterations);
    state.counters["shadowed_ratio"] = basicMs > 0 ? shadowedMs / basicMs : 0;
    state.counters["redrawn_ratio"] = basicMs > 0 ? redrawnMs / basicMs : 0;
    state.counters["unshadowed_ratio"] = basicMs > 0 ? unshadowedMs / basicMs : 0;
    state.counters["draw_calls"] = fixture.physical->LastFrameStats().drawCalls;
    state.counters["kept_map_shadow_draws"] = fixture.physical->LastFrameStats().shadowDrawCalls;
    state.counters["redrawn_map_shadow_draws"] = fixture.redrawing->LastFrameStats().shadowDrawCalls;
    state.counters["samples"] = fixture.context->Samples();
}

BENCHMARK(BM_ShadingPaths)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace siteview
