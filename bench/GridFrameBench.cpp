// Benchmark of the grid frame: a render pass that recalculates the lattice
// and rebuilds its lines, against a pass of an unchanged frame, which hands
// the stored line mesh on as it is (its peer in the same run: the ratio is
// what the lazy recalculation saves), for 10 x 10 x 10, 100 x 10 x 100 and
// 1000 x 1 x 1000 frames; and one screen pick with the cell lookup on the
// 100 x 10 x 100 frame.
#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "grids/GridFrame.h"
#include "grids/GridInfo.h"
#include "testing/DiscardingLogSink.h"

namespace {

using siteview::Vec3;

// Keeps the recalculation's log lines out of the timings.
using DiscardingSink = siteview::testing::DiscardingLogSink;

// A frame of cells of unit length at the origin, drawn once, seen from above
// by the main camera.
struct GridBench {
    DiscardingSink sink;
    siteview::LogSinkScope scope{sink};
    siteview::VirtualClock clock;
    siteview::Scene scene{clock};
    siteview::GridFrame* frame = nullptr;

    GridBench(int xSize, int ySize, int zSize) {
        siteview::Camera& camera = scene.CreateObject("camera").AddComponent<siteview::Camera>();
        camera.isMain = true;
        camera.GetTransform().SetPosition({xSize * 0.5f, ySize + 100.0f, zSize * 0.5f});
        camera.GetTransform().SetEulerAngles({90, 0, 0});
        frame = &scene.CreateObject("frame").AddComponent<siteview::GridFrame>();
        frame->SetSize({static_cast<float>(xSize), static_cast<float>(ySize), static_cast<float>(zSize)});
        scene.RunFrame(1.0 / 60);
    }

    size_t Points() const { return frame->SegementPoints()->size(); }
};

void Pass(benchmark::State& state, bool recalculate) {
    GridBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
    bool shifted = false;
    for (auto _ : state) {
        if (recalculate) {
            // A new origin marks the lattice; the pass recalculates it.
            shifted = !shifted;
            bench.frame->SetOriginPos({shifted ? 1.0f : 0.0f, 0, 0});
        }
        bench.scene.RunFrame(1.0 / 60);
        benchmark::DoNotOptimize(bench.scene.LastFrame().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * bench.Points()));
    state.counters["points"] = static_cast<double>(bench.Points());
}

void BM_GridRecalculateAndRecord(benchmark::State& state) { Pass(state, true); }
void BM_GridRecordOnly(benchmark::State& state) { Pass(state, false); }

void BM_GridScreenPick(benchmark::State& state) {
    GridBench bench(100, 10, 100);
    const Vec3 screenPoint{700, 400, 0};
    if (!bench.frame->InsertOfScreenPositionAndGridFrame(screenPoint)) {
        state.SkipWithError("the pick missed the frame");
        return;
    }
    for (auto _ : state) {
        const std::optional<Vec3> hit = bench.frame->InsertOfScreenPositionAndGridFrame(screenPoint);
        benchmark::DoNotOptimize(bench.frame->GetGridInfoOfPositionInGirdFrame(*hit, true));
    }
}

BENCHMARK(BM_GridRecalculateAndRecord)
    ->Args({10, 10, 10})
    ->Args({100, 10, 100})
    ->Args({1000, 1, 1000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridRecordOnly)
    ->Args({10, 10, 10})
    ->Args({100, 10, 100})
    ->Args({1000, 1, 1000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridScreenPick);

}  // namespace

BENCHMARK_MAIN();
