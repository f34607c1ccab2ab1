// Benchmark of the footprint triangulation on outlines of 10, 50 and 1,000
// corners: a convex circle and a concave star (every other corner reflex).
// The fitted complexity shows how the cost grows with the corner count; the
// ear-clipping order is fixed, so the growth is what the data structures
// decide.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/Vec3.h"
#include "polygons/PolygonUtil.h"
#include "testing/DiscardingLogSink.h"

namespace {

// Keeps the triangulation's log lines out of the timings.
using DiscardingSink = siteview::testing::DiscardingLogSink;

// corners points counter-clockwise in the x-z plane; odd corners at
// innerRadius (equal to the outer radius for a convex outline).
std::vector<siteview::Vec3> Outline(int corners, double innerRadius) {
    constexpr double OUTER_RADIUS = 100;
    std::vector<siteview::Vec3> points;
    points.reserve(corners);
    for (int i = 0; i < corners; ++i) {
        const double angle = 2 * std::numbers::pi * i / corners;
        const double radius = i % 2 == 0 ? OUTER_RADIUS : innerRadius;
        points.push_back({static_cast<float>(radius * std::cos(angle)), 0, static_cast<float>(radius * std::sin(angle))});
    }
    return points;
}

void Triangulate(benchmark::State& state, double innerRadius) {
    DiscardingSink sink;
    siteview::LogSinkScope scope(sink);
    const std::vector<siteview::Vec3> outline = Outline(static_cast<int>(state.range(0)), innerRadius);
    if (!Help::PolygonUtil::PolygonTriangulation(outline)) {
        state.SkipWithError("the outline did not triangulate");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Help::PolygonUtil::PolygonTriangulation(outline));
    state.SetComplexityN(state.range(0));
}

void BM_TriangulateConvexCircle(benchmark::State& state) { Triangulate(state, 100); }
void BM_TriangulateConcaveStar(benchmark::State& state) { Triangulate(state, 60); }

BENCHMARK(BM_TriangulateConvexCircle)->Arg(10)->Arg(50)->Arg(1000)->Complexity();
BENCHMARK(BM_TriangulateConcaveStar)->Arg(10)->Arg(50)->Arg(1000)->Complexity();

}  // namespace

BENCHMARK_MAIN();
