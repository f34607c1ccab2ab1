// Benchmark of what a frame costs as the scene grows: the idle frame of a
// scene holding 1k, 10k and 50k nodes that nothing changes, against the idle
// frame of the same scene without the nodes (its peer in the same run: the
// ratio says how much the untouched nodes still cost); and the frame that
// frees 25k, 50k and 100k destroyed children of one parent, against the frame
// that frees as many objects by destroying their parent.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "engine/ui/Canvas.h"
#include "testing/DiscardingLogSink.h"

namespace {

using DiscardingSink = siteview::testing::DiscardingLogSink;

// A main camera, an empty overlay canvas, and `nodes` objects in a tree of
// eight children per node (as an imported model is), each with a collider.
struct SceneOfNodes {
    DiscardingSink sink;
    siteview::LogSinkScope scope{sink};
    siteview::VirtualClock clock;
    siteview::Scene scene{clock};

    explicit SceneOfNodes(int64_t nodes) {
        siteview::Camera& camera = scene.CreateObject("camera").AddComponent<siteview::Camera>();
        camera.isMain = true;
        camera.GetTransform().SetPosition({0, 10, -20});
        scene.CreateObject("canvas").AddComponent<siteview::Canvas>();
        std::vector<siteview::SceneObject*> made;
        made.reserve(static_cast<size_t>(nodes));
        for (int64_t i = 0; i < nodes; ++i) {
            siteview::SceneObject* parent = i == 0 ? nullptr : made[static_cast<size_t>((i - 1) / 8)];
            siteview::SceneObject& node = scene.CreateObject("node", parent);
            node.transform.SetLocalPosition({1, 0, 0.5f});
            node.transform.SetLocalEulerAngles({0, 10, 0});
            node.AddComponent<siteview::BoxCollider>();
            made.push_back(&node);
        }
        scene.RunFrame(1.0 / 60);
    }
};

void IdleFrame(benchmark::State& state, int64_t nodes) {
    SceneOfNodes bench(nodes);
    for (auto _ : state) {
        bench.scene.RunFrame(1.0 / 60);
        benchmark::DoNotOptimize(bench.scene.LastFrame().data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_IdleFrameWithNodes(benchmark::State& state) { IdleFrame(state, state.range(0)); }
void BM_IdleFrameEmptyScene(benchmark::State& state) { IdleFrame(state, 0); }

// Each round makes `count` children of one parent outside the timing, then
// times the frame whose destruction point frees them.
void Destruction(benchmark::State& state, bool destroyParent) {
    DiscardingSink sink;
    siteview::LogSinkScope scope{sink};
    siteview::VirtualClock clock;
    siteview::Scene scene{clock};
    const int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        siteview::SceneObject& parent = scene.CreateObject("markers");
        std::vector<siteview::SceneObject*> children;
        children.reserve(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) children.push_back(&scene.CreateObject("marker", &parent));
        scene.RunFrame(1.0 / 60);
        state.ResumeTiming();
        if (destroyParent) {
            scene.Destroy(parent);
        } else {
            for (siteview::SceneObject* child : children) scene.Destroy(*child);
        }
        scene.RunFrame(1.0 / 60);
        state.PauseTiming();
        scene.Destroy(parent);
        scene.RunFrame(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(count);
}

void BM_DestroyChildren(benchmark::State& state) { Destruction(state, false); }
void BM_DestroyParent(benchmark::State& state) { Destruction(state, true); }

BENCHMARK(BM_IdleFrameEmptyScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrameWithNodes)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyParent)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DestroyChildren)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
