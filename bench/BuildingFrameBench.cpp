// Benchmark of a frame of a site with 2,000 buildings of ten floors (20,000
// floor meshes, 300,000 frame lines, pentagon outlines), nothing changing:
// every hook, the scene recording and the frame lines. The peer, in the same
// run, records the same 300,000 segments vertex by vertex into a draw list,
// the way frame lines were drawn in immediate mode; the ratio shows what
// keeping them as static line meshes saves. A second frame with every
// floor's frame hidden shows what the rest of the frame costs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/draw/FrameDrawList.h"
#include "engine/draw/LineRecorder.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "polygons/BuildingPolygon.h"
#include "polygons/Polygon.h"
#include "polygons/PolygonManager.h"
#include "testing/DiscardingLogSink.h"

namespace {

using namespace siteview;

constexpr int BUILDINGS = 2000;
constexpr int FLOORS = 10;
constexpr int CORNERS = 5;

// Keeps the registry's log lines out of the timings.
using DiscardingSink = siteview::testing::DiscardingLogSink;

std::vector<Vec3> Pentagon(float x, float z) {
    std::vector<Vec3> outline;
    for (int i = 0; i < CORNERS; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / CORNERS;
        outline.push_back({x + 4 * std::cos(angle), 0, z + 4 * std::sin(angle)});
    }
    return outline;
}

struct BuildingSite {
    DiscardingSink sink;
    LogSinkScope scope{sink};
    VirtualClock clock;
    Scene scene{clock};
    PolygonManager* manager = nullptr;

    BuildingSite() {
        SceneObject& cameraObject = scene.CreateObject("camera");
        cameraObject.transform.SetPosition({0, 400, -400});
        cameraObject.transform.SetEulerAngles({45, 0, 0});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.isMain = true;
        camera.farClipPlane = 10000;
        Polygon& floorTemplate = scene.CreateTemplate("Polygon").AddComponent<Polygon>();
        BuildingPolygon& buildingTemplate = scene.CreateTemplate("BuildingPolygon").AddComponent<BuildingPolygon>();
        buildingTemplate.polygonTemplate = MakeRef(floorTemplate);
        manager = &scene.CreateObject("PolygonManager").AddComponent<PolygonManager>();
        manager->buildingTemplate = MakeRef(buildingTemplate);
        for (int i = 0; i < BUILDINGS; ++i) {
            std::vector<Vec3> outline = Pentagon(static_cast<float>(i % 50) * 10 - 250, static_cast<float>(i / 50) * 10);
            manager->AddPolygon("b" + std::to_string(i), outline, 3, FLOORS);
        }
        Frame();
    }

    void Frame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
    }

    const FrameDrawList& List() const { return scene.LastFrame().front(); }
};

void ReportLines(benchmark::State& state, const FrameDrawList& list) {
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    state.counters["lines"] = static_cast<double>(list.LineSegmentCount());
}

void BM_BuildingsFrame(benchmark::State& state) {
    BuildingSite site;
    for (auto _ : state) site.Frame();
    ReportLines(state, site.List());
}

// The same frame with every floor's frame hidden: what the frame costs
// besides the frame lines.
void BM_BuildingsFrameWithoutFrameLines(benchmark::State& state) {
    BuildingSite site;
    for (Polygon* floor : site.scene.ActiveComponents<Polygon>()) floor->showFrame = false;
    for (auto _ : state) site.Frame();
    ReportLines(state, site.List());
}

// The peer: the same segments, recorded one vertex at a time, a batch per floor.
void BM_PeerFrameLinesRecordedVertexByVertex(benchmark::State& state) {
    BuildingSite site;
    std::vector<std::vector<LineVertex>> floors;
    for (const LineBatch& batch : site.List().lines) {
        floors.emplace_back(batch.vertices.begin(), batch.vertices.end());
    }
    FrameDrawList list;
    for (auto _ : state) {
        list.lines.clear();
        LineRecorder lines(list);
        for (const std::vector<LineVertex>& floor : floors) {
            lines.Begin();
            for (const LineVertex& vertex : floor) {
                lines.SetColor(vertex.color);
                lines.Vertex(vertex.position);
            }
            lines.End();
        }
        benchmark::DoNotOptimize(list.lines.data());
    }
    ReportLines(state, list);
}

BENCHMARK(BM_BuildingsFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingsFrameWithoutFrameLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerFrameLinesRecordedVertexByVertex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
