// Benchmark of the markers' per-frame work and of one pick, with 1,000,
// 10,000 and 100,000 markers (half icons sharing one picture, half rings;
// half of them with an info window), reported per marker and per pick, with
// the draws the overlay records for them and the overlay rebuilds per frame.
//
// Frames are timed whole (every hook, the overlay layout and the batch), with
// the camera still (nothing to rebuild) and moving (every piece moves every
// frame). The peer, in the same process, is the same number of overlay
// images laid out and drawn one by one by the engine, the way each piece
// would be drawn without the batch; its draw count grows with the pieces.
// Each marker frame also reports vs_peer, its time over the peer's frame time
// for the same count, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/draw/FrameDrawList.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/OverlayBatch.h"
#include "engine/ui/UiRect.h"
#include "markers/Marker.h"
#include "markers/MarkerManager.h"
#include "markers/MarkerTemplates.h"
#include "testing/DiscardingLogSink.h"

namespace {

using namespace siteview;

// Keeps the registry's log lines out of the timings.
using DiscardingSink = siteview::testing::DiscardingLogSink;

struct MarkerScene {
    DiscardingSink sink;
    LogSinkScope scope{sink};
    VirtualClock clock;
    Scene scene{clock};
    Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
    MarkerManager* markers = nullptr;
    int picks = 0;

    MarkerScene() {
        scene.SetScreenSize(1920, 1080);
        SceneObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.transform.SetPosition({0, 50, -50});
        cameraObject.transform.SetEulerAngles({30, 0, 0});
        camera = &cameraObject.AddComponent<Camera>();
        camera->isMain = true;
        camera->farClipPlane = 10000;
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }

    void Frame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
    }

    const FrameDrawList& List() const { return scene.LastFrame().front(); }
};

// count markers on a patch of ground in view, every other one an icon, every
// other pair with an info window.
void AddMarkers(MarkerScene& s, int count) {
    SceneObject& registry = s.scene.CreateObject("Registry");
    registry.SetActive(false);
    s.markers = &registry.AddComponent<MarkerManager>();
    s.markers->markerTemplate = MakeRef(MakeMarkerTemplate(s.scene));
    s.markers->onMarkerClickHandler = [&s](Marker&) { ++s.picks; };
    registry.SetActive(true);
    auto icon = std::make_shared<Texture>(32, 32);
    const int columns = 100;
    for (int i = 0; i < count; ++i) {
        const std::string id = "m" + std::to_string(i);
        const Vec3 position{static_cast<float>(i % columns) * 1.2f - 60, 0,
                            static_cast<float>(i / columns) * 80.0f / static_cast<float>(count / columns) + 10};
        if (i % 2 == 0) {
            s.markers->AddMarker(id, "", true);
            s.markers->GetMarker(id)->texture = icon;
            s.markers->SetSize(id, 24, 24);
        } else {
            s.markers->AddMarkerByColor(id, Color::White(), Color::Blue(), 0.4f);
            s.markers->SetSize(id, 16, 16);
        }
        s.markers->SetPosition(id, position);
        if (i % 4 < 2) s.markers->ShowInfoWindow(id, "Code " + std::to_string(i), "", true);
    }
}

void ReportDraws(benchmark::State& state, const MarkerScene& s) {
    const auto count = static_cast<double>(state.range(0));
    state.counters["per_marker"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["overlay_draws"] = static_cast<double>(s.List().overlay.size());
    state.counters["gui_draws"] = static_cast<double>(s.List().gui.size());
}

// The peer: as many overlay images as markers, each moved every frame and
// drawn by itself.
struct PeerScene : MarkerScene {
    std::vector<UiRect*> rects;
    float sway = 1;

    explicit PeerScene(int count) {
        auto icon = std::make_shared<Texture>(32, 32);
        for (int i = 0; i < count; ++i) {
            SceneObject& object = scene.CreateObject("Piece", canvas);
            UiRect& rect = object.AddComponent<UiRect>();
            rect.SetSize({24, 24});
            rect.SetScreenPosition({static_cast<float>(i % 100) * 19, static_cast<float>(i / 100) * 10, 0});
            object.AddComponent<Image>().SetTexture(icon);
            rects.push_back(&rect);
        }
        Frame();
    }

    void MovedFrame() {
        for (UiRect* rect : rects) {
            const Vec3 at = rect->ScreenPosition();
            rect->SetScreenPosition({at.x + sway, at.y, 0});
        }
        sway = -sway;
        Frame();
    }
};

// The peer's frame time for count pieces, measured once per count in this run.
double PeerFrameSeconds(int count) {
    static std::map<int, double> measured;
    if (const auto found = measured.find(count); found != measured.end()) return found->second;
    PeerScene peer(count);
    constexpr int FRAMES = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < FRAMES; ++i) peer.MovedFrame();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return measured[count] = elapsed.count() / FRAMES;
}

void Frames(benchmark::State& state, bool moving) {
    const int count = static_cast<int>(state.range(0));
    const double peerSeconds = PeerFrameSeconds(count);
    MarkerScene s;
    AddMarkers(s, count);
    s.Frame();
    s.Frame();
    const OverlayBatch& batch = *s.canvas->GetComponent<OverlayBatch>();
    const uint64_t rebuilds = batch.RebuildCount();
    float sway = 0.01f;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (moving) {
            const Vec3 at = s.camera->GetTransform().Position();
            s.camera->GetTransform().SetPosition({at.x + sway, at.y, at.z});
            sway = -sway;
        }
        s.Frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    ReportDraws(state, s);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["rebuilds_per_frame"] = static_cast<double>(batch.RebuildCount() - rebuilds) / frames;
    state.counters["vs_peer"] = seconds / frames / peerSeconds;
}

void BM_MarkerFrameStill(benchmark::State& state) { Frames(state, false); }
void BM_MarkerFrameMoving(benchmark::State& state) { Frames(state, true); }

void BM_MarkerPick(benchmark::State& state) {
    MarkerScene s;
    AddMarkers(s, static_cast<int>(state.range(0)));
    s.Frame();
    const Vec3 onSome = s.markers->GetMarker("m0")->ScreenPos();
    for (auto _ : state) benchmark::DoNotOptimize(s.markers->ConsumeClick(onSome));
    if (s.picks == 0) state.SkipWithError("no marker was picked");
    state.counters["per_marker"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PeerImagesDrawnOneByOne(benchmark::State& state) {
    PeerScene peer(static_cast<int>(state.range(0)));
    for (auto _ : state) peer.MovedFrame();
    ReportDraws(state, peer);
}

BENCHMARK(BM_MarkerFrameStill)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerFrameMoving)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerPick)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerImagesDrawnOneByOne)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
