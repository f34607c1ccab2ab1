// DrawBench: recording and drawing a busy frame — 1,000 meshes (four in
// five opaque, the rest transparent and sorted) and 10,000 line segments in
// 100 batches — on the headless context at 1280 x 720.
//
// Three benchmarks run in the same process, so they read as ratios of each
// other: recording alone (the engine's frame), drawing alone (the recorded
// lists, waited for), and both. Each reports frame_ms (time per frame) and
// draw_calls. llvmpipe's thread count is fixed (LP_NUM_THREADS, 4 unless set)
// so that runs compare; it is printed with the context.
//
//   build/bench/siteview_draw_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/draw/LineRecorder.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "render/EglHeadlessContext.h"
#include "render/Renderer.h"

namespace siteview {
namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int MESH_COUNT = 1000;
constexpr int MESH_COLUMNS = 40;
constexpr int LINE_BATCHES = 100;
constexpr int SEGMENTS_PER_BATCH = 100;

// 100 batches of 100 segments: rays fanning out over the ground.
class LineFan : public Cloneable<LineFan> {
protected:
    void OnAfterRender(const Camera&, LineRecorder& lines) override {
        for (int batch = 0; batch < LINE_BATCHES; ++batch) {
            lines.Begin();
            lines.SetColor(Color(0.2f + 0.008f * static_cast<float>(batch), 0.9f, 0.6f, 0.6f));
            for (int segment = 0; segment < SEGMENTS_PER_BATCH; ++segment) {
                const float x = static_cast<float>(segment - SEGMENTS_PER_BATCH / 2) * 0.8f;
                const float z = static_cast<float>(batch) * 0.5f;
                lines.Vertex({x, 0.05f, z});
                lines.Vertex({x * 1.1f, 0.05f, z + 0.45f});
            }
            lines.End();
        }
    }
};

void MakeTransparent(Material& material) {
    material.SetInt(MaterialInt::SourceBlend, 5);
    material.SetInt(MaterialInt::DestinationBlend, 10);
    material.SetInt(MaterialInt::DepthWrite, 0);
    material.EnableKeyword(MaterialKeyword::AlphaBlend);
    material.renderQueue = 3000;
    material.color.a = 0.5f;
}

// The scene, its context and renderer, made once for all benchmarks.
struct Fixture {
    VirtualClock clock;
    Scene scene{clock};
    std::unique_ptr<EglHeadlessContext> context = EglHeadlessContext::Create(WIDTH, HEIGHT);
    std::unique_ptr<Renderer> renderer = context ? Renderer::Create() : nullptr;

    Fixture() {
        scene.SetScreenSize(WIDTH, HEIGHT);
        SceneObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.transform.SetPosition({0, 30, -40});
        cameraObject.transform.SetEulerAngles({30, 0, 0});
        cameraObject.AddComponent<Camera>().isMain = true;
        for (int i = 0; i < MESH_COUNT; ++i) {
            SceneObject& cube = CreateCube(scene, "Cube");
            cube.transform.SetPosition({static_cast<float>(i % MESH_COLUMNS - MESH_COLUMNS / 2) * 2.0f, 0.5f,
                                        static_cast<float>(i / MESH_COLUMNS) * 2.0f});
            cube.transform.SetEulerAngles({0, static_cast<float>(i * 7 % 90), 0});
            Material& material = *cube.GetComponent<MeshRenderer>()->GetMaterial();
            material.color = Color(0.3f + 0.0007f * static_cast<float>(i), 0.5f, 0.8f);
            if (i % 5 == 4) MakeTransparent(material);
        }
        scene.CreateObject("Lines").AddComponent<LineFan>();
    }

    void Record() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
    }

    void Draw() {
        renderer->DrawFrame(scene.LastFrame(), WIDTH, HEIGHT);
        context->Finish();
    }
};

Fixture& SharedFixture() {
    static Fixture fixture;
    return fixture;
}

// Runs step once per iteration and reports the frame time and draw calls.
template <class Step>
void RunFrames(benchmark::State& state, Step step) {
    Fixture& fixture = SharedFixture();
    if (!fixture.renderer) {
        state.SkipWithError("no headless GL context");
        return;
    }
    fixture.Record();
    fixture.Draw();  // uploads happen here, outside the timing
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(fixture);
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = fixture.renderer->LastFrameStats().drawCalls;
    state.counters["meshes"] = static_cast<double>(fixture.scene.LastFrame().front().meshes.size());
    state.counters["segments"] = static_cast<double>(fixture.scene.LastFrame().front().LineSegmentCount());
}

void BM_Record(benchmark::State& state) {
    RunFrames(state, [](Fixture& fixture) { fixture.Record(); });
}

void BM_Draw(benchmark::State& state) {
    RunFrames(state, [](Fixture& fixture) { fixture.Draw(); });
}

void BM_RecordAndDraw(benchmark::State& state) {
    RunFrames(state, [](Fixture& fixture) {
        fixture.Record();
        fixture.Draw();
    });
}

BENCHMARK(BM_Record)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RecordAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace siteview
