// Benchmark of 100,000 ring markers (two colour pairs, one size), in view of
// a main camera: a frame with the camera still and with it moving (and
// moving with 10,000 markers), and the memory each marker takes, measured by
// counting what the heap holds (mallinfo2) before the markers were added,
// after (its marker and ring objects and components:
// object_bytes_per_marker) and after they were drawn once (adding the ring
// layer's records and outlines: bytes_per_marker). The peer, in the same
// run, is the same markers with every ring given a look of its own (an outer
// colour apart).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>
#include <string_view>

#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "engine/ui/Canvas.h"
#include "markers/Marker.h"
#include "markers/MarkerManager.h"
#include "markers/MarkerTemplates.h"
#include "testing/DiscardingLogSink.h"

namespace {

using namespace siteview;

constexpr int MARKERS = 100000;
constexpr int FEW_MARKERS = 10000;

// Keeps the registry's log lines out of the timings.
using DiscardingSink = siteview::testing::DiscardingLogSink;

size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct RingSite {
    DiscardingSink sink;
    LogSinkScope scope{sink};
    VirtualClock clock;
    Scene scene{clock};
    Camera* camera = nullptr;
    double objectBytesPerMarker = 0;
    double bytesPerMarker = 0;

    RingSite(int count, bool distinctLooks) {
        scene.SetScreenSize(1920, 1080);
        SceneObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.transform.SetPosition({0, 50, -50});
        cameraObject.transform.SetEulerAngles({30, 0, 0});
        camera = &cameraObject.AddComponent<Camera>();
        camera->isMain = true;
        camera->farClipPlane = 10000;
        scene.CreateObject("Canvas").AddComponent<Canvas>();
        SceneObject& registry = scene.CreateObject("Registry");
        registry.SetActive(false);
        MarkerManager& markers = registry.AddComponent<MarkerManager>();
        markers.markerTemplate = MakeRef(MakeMarkerTemplate(scene));
        registry.SetActive(true);
        Frame();

        const size_t before = HeapInUse();
        const int columns = 400;
        for (int i = 0; i < count; ++i) {
            const std::string id = "m" + std::to_string(i);
            const Color pair = i % 2 == 0 ? Color::Blue() : Color::Red();
            const Color own{static_cast<float>(i) / static_cast<float>(count), 0, 1, 1};
            markers.AddMarkerByColor(id, Color::White(), distinctLooks ? own : pair, 0.4f);
            markers.SetSize(id, 16, 16);
            markers.SetPosition(id, {static_cast<float>(i % columns) * 0.3f - 60, 0,
                                     static_cast<float>(i / columns) * 0.3f + 10});
        }
        objectBytesPerMarker = static_cast<double>(HeapInUse() - before) / count;
        Frame();
        bytesPerMarker = static_cast<double>(HeapInUse() - before) / count;
    }

    void Frame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
    }
};

void Frames(benchmark::State& state, int count, bool distinctLooks, bool moving) {
    RingSite site(count, distinctLooks);
    float sway = 0.01f;
    for (auto _ : state) {
        if (moving) {
            const Vec3 at = site.camera->GetTransform().Position();
            site.camera->GetTransform().SetPosition({at.x + sway, at.y, at.z});
            sway = -sway;
        }
        site.Frame();
    }
    state.counters["object_bytes_per_marker"] = site.objectBytesPerMarker;
    state.counters["bytes_per_marker"] = site.bytesPerMarker;
    state.counters["overlay_draws"] = static_cast<double>(site.scene.LastFrame().front().overlay.size());
}

void BM_RingMarkersStill(benchmark::State& state) { Frames(state, MARKERS, false, false); }
void BM_RingMarkersMoving(benchmark::State& state) { Frames(state, MARKERS, false, true); }
void BM_TenThousandRingMarkersMoving(benchmark::State& state) { Frames(state, FEW_MARKERS, false, true); }
void BM_PeerRingMarkersEachItsOwnLook(benchmark::State& state) { Frames(state, MARKERS, true, false); }

BENCHMARK(BM_RingMarkersStill)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RingMarkersMoving)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TenThousandRingMarkersMoving)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_PeerRingMarkersEachItsOwnLook)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
