// Benchmark of a frame of a busy site, assembled the way a host builds it:
// 200 markers with info windows, a 50 x 10 x 50 grid with 500 cells drawn,
// 20 buildings of ten floors and 6 models, with the camera orbiting the site
// (every marker, window and cell moves on screen every frame) and, as the
// reference in the same run, with the camera still.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/RecordingHostChannel.h"
#include "camera/CameraControllerAndroid.h"
#include "engine/draw/FrameDrawList.h"
#include "engine/graphics/Texture.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "grids/GridManagerAndroid.h"
#include "markers/Marker.h"
#include "markers/MarkerManagerAndroid.h"
#include "models/GtlfManagerAndroid.h"
#include "polygons/PolygonManagerAndroid.h"
#include "site/SiteView.h"
#include "testing/DiscardingLogSink.h"

namespace siteview {
namespace {

// Times whole frames of a populated SiteView on a virtual clock. Each benchmark builds its own
// BusySite before the timed loop: the constructor runs one frame, fills the registries, runs
// frames until pending work ends, then takes one orbit step. The loop then repeats Frame(), with
// or without Orbit() before it, and Report() reads counters from the last recorded frame. Both
// cases start from the same camera pose, so their times differ by what a moving view costs.
constexpr int MARKERS = 200;
constexpr int GRID_X = 50;
constexpr int GRID_Y = 10;
constexpr int GRID_Z = 50;
constexpr int CELLS = 500;
constexpr int BUILDINGS = 20;
constexpr int FLOORS = 10;
constexpr int MODELS = 6;
constexpr float ORBIT_RADIUS = 80;
constexpr float ORBIT_HEIGHT = 45;
constexpr float ORBIT_STEP_DEGREES = 0.5f;
constexpr Vec3 SITE_CENTER{25, 0, 25};

// Keeps the registries' log lines out of the timings.
using DiscardingSink = siteview::testing::DiscardingLogSink;

std::vector<Vec3> Square(float x, float z, float side) {
    return {{x, 0, z}, {x + side, 0, z}, {x + side, 0, z + side}, {x, 0, z + side}};
}

// Member order matters: view is constructed from clock and channel, and scope from sink.
// Destruction runs in reverse, so view goes while scope and sink still exist.
struct BusySite {
    DiscardingSink sink;
    LogSinkScope scope{sink};
    VirtualClock clock;
    RecordingHostChannel channel;
    SiteView view{clock, channel};
    double now = 0;
    float orbitDegrees = 0;

    BusySite() {
        view.SetSize(1920, 1080);
        // The registries settle in their first frame (the grid starts hidden there).
        Frame();
        const SiteScene& site = view.Site();
        AddMarkers(*site.Markers());
        AddGrid(*site.Grids());
        for (int i = 0; i < BUILDINGS; ++i) {
            // Rows of five, 10 apart with sides of 6, leaving gaps of 4. Building 7 starts at x
            // 20, z 65. The offset of 55 keeps the rows beyond the markers and drawn cells, whose
            // z stays below 46.
            std::vector<Vec3> outline = Square(static_cast<float>(i % 5) * 10, static_cast<float>(i / 5) * 10 + 55, 6);
            site.Polygons()->AddPolygon("b" + std::to_string(i), outline, 3, FLOORS);
        }
        for (int i = 0; i < MODELS; ++i) {
            // The folder macro is joined to the file name as is, so it must end with a separator.
            site.Models()->LoadFile("m" + std::to_string(i),
                                    std::string(SITEVIEW_BENCH_MODEL_FOLDER) + "floor" + std::to_string(i + 1) + ".gltf");
        }
        // Runs at least 3 frames even if nothing is reported pending, and at most 600 (10 s of
        // virtual time), so loading that never finishes cannot hang the benchmark.
        for (int i = 0; i < 600 && (i < 3 || view.HasPendingWork()); ++i) Frame();
        Orbit();
        Frame();
    }

    static void AddMarkers(MarkerManager& markers) {
        // One texture is shared by all the markers.
        auto icon = std::make_shared<Texture>(32, 32);
        for (int i = 0; i < MARKERS; ++i) {
            const std::string id = "p" + std::to_string(i);
            markers.AddMarker(id, "", true);
            markers.GetMarker(id)->texture = icon;
            markers.SetSize(id, 24, 24);
            // Twenty to a row: marker 47 lands at x 17.5, z 10.
            markers.SetPosition(id, {static_cast<float>(i % 20) * 2.5f, 1, static_cast<float>(i / 20) * 5});
            markers.ShowInfoWindow(id, "Point " + std::to_string(i), "level " + std::to_string(i % 7), true);
        }
    }

    static void AddGrid(GridManager& grids) {
        grids.SetGridSize(GRID_X, GRID_Y, GRID_Z);
        grids.SetGridShow(true);
        for (int i = 0; i < CELLS; ++i) {
            // Gives each i its own cell, as x runs through a row of 50 and z moves on 5 per row.
            // For i = 123 the point is (23.5, 3.5, 10.5); the halves put it mid-cell.
            const Vec3 inCell{static_cast<float>(i % GRID_X) + 0.5f, static_cast<float>(i % GRID_Y) + 0.5f,
                              static_cast<float>(i / GRID_X * 5 % GRID_Z) + 0.5f};
            grids.DrawSingleGrid(inCell, Color{0.2f, 0.6f, 1, 0.5f});
        }
    }

    // The camera a step further round the site, looking down at its centre.
    void Orbit() {
        orbitDegrees = std::fmod(orbitDegrees + ORBIT_STEP_DEGREES, 360.0f);
        const float angle = orbitDegrees * 3.14159265f / 180;
        const Vec3 at{SITE_CENTER.x + ORBIT_RADIUS * std::cos(angle), ORBIT_HEIGHT,
                      SITE_CENTER.z + ORBIT_RADIUS * std::sin(angle)};
        // Yaw is measured from +z towards +x, hence x as the first argument. At orbit angle 0 the
        // camera is at x 105, z 25, and yaw is -90.
        const float yaw = std::atan2(SITE_CENTER.x - at.x, SITE_CENTER.z - at.z) * 180 / 3.14159265f;
        // Constant at about 29.4 degrees, because height and radius are fixed and the centre lies
        // at y 0.
        const float pitch = std::atan2(ORBIT_HEIGHT, ORBIT_RADIUS) * 180 / 3.14159265f;
        Transform& camera = view.Site().CameraFacade()->GetTransform();
        camera.SetPosition(at);
        camera.SetLocalEulerAngles({pitch, yaw, 0});
    }

    void Frame() {
        now += 1.0 / 60;
        clock.Set(now);
        view.RunFrame(1.0 / 60);
    }
};

void Report(benchmark::State& state, BusySite& site) {
    // Covers the last frame alone, not an average over the iterations.
    const std::vector<FrameDrawList>& lists = site.view.GetScene().LastFrame();
    if (lists.empty()) {
        state.SkipWithError("no camera rendered");
        return;
    }
    state.counters["meshes"] = static_cast<double>(lists.front().meshes.size());
    state.counters["lines"] = static_cast<double>(lists.front().LineSegmentCount());
    state.counters["overlay_draws"] = static_cast<double>(lists.front().overlay.size());
}

void BM_BusySiteOrbiting(benchmark::State& state) {
    BusySite site;
    for (auto _ : state) {
        // The camera arithmetic is timed too, as part of the iteration.
        site.Orbit();
        site.Frame();
    }
    Report(state, site);
}

void BM_BusySiteStill(benchmark::State& state) {
    BusySite site;
    for (auto _ : state) site.Frame();
    Report(state, site);
}

BENCHMARK(BM_BusySiteOrbiting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusySiteStill)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace siteview

BENCHMARK_MAIN();
