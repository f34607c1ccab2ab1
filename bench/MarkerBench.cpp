// Benchmark of the markers' per-frame work and of one pick, with 1,000 and
// 10,000 markers (half icons sharing one picture, half rings; half of them
// with an info window), reported per marker and per pick, with the draws the
// overlay records for them.
//
// Frames are timed whole (every hook, the overlay layout and the batch), with
// the camera still (nothing to rebuild) and moving (every piece moves every
// frame). The peer, in the same process, is the same number of overlay
// images laid out and drawn one by one by the engine, the way each piece
// would be drawn without the batch; its draw count grows with the pieces.
#include <benchmark/benchmark.h>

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
#include "engine/ui/UiRect.h"
#include "markers/Marker.h"
#include "markers/MarkerManager.h"
#include "markers/MarkerTemplates.h"

namespace {

using namespace siteview;

// Keeps the registry's log lines out of the timings.
class DiscardingSink : public LogSink {
public:
    void Write(LogLevel, std::string_view) override {}
};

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

void Frames(benchmark::State& state, bool moving) {
    MarkerScene s;
    AddMarkers(s, static_cast<int>(state.range(0)));
    s.Frame();
    s.Frame();
    float sway = 0.01f;
    for (auto _ : state) {
        if (moving) {
            const Vec3 at = s.camera->GetTransform().Position();
            s.camera->GetTransform().SetPosition({at.x + sway, at.y, at.z});
            sway = -sway;
        }
        s.Frame();
    }
    ReportDraws(state, s);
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

// The peer: as many overlay images as markers, each moved every frame and
// drawn by itself.
void BM_PeerImagesDrawnOneByOne(benchmark::State& state) {
    MarkerScene s;
    const int count = static_cast<int>(state.range(0));
    auto icon = std::make_shared<Texture>(32, 32);
    std::vector<UiRect*> rects;
    for (int i = 0; i < count; ++i) {
        SceneObject& object = s.scene.CreateObject("Piece", s.canvas);
        UiRect& rect = object.AddComponent<UiRect>();
        rect.SetSize({24, 24});
        rect.SetScreenPosition({static_cast<float>(i % 100) * 19, static_cast<float>(i / 100) * 10, 0});
        object.AddComponent<Image>().texture = icon;
        rects.push_back(&rect);
    }
    s.Frame();
    float sway = 1;
    for (auto _ : state) {
        for (UiRect* rect : rects) {
            const Vec3 at = rect->ScreenPosition();
            rect->SetScreenPosition({at.x + sway, at.y, 0});
        }
        sway = -sway;
        s.Frame();
    }
    ReportDraws(state, s);
}

BENCHMARK(BM_MarkerFrameStill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerFrameMoving)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkerPick)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerImagesDrawnOneByOne)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
