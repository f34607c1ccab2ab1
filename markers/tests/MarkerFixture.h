// MarkerFixture: a marker scene for the marker tests: a main camera at the
// origin looking down +z with a 90 degree field of view on a 200 x 200 view
// (so a point (x, y, 10) is at screen (100 + 10x, 100 + 10y)), the overlay
// root "Canvas", the registry facade on "MarkerManager" with the templates of
// MarkerTemplates, a recording host channel and a captured log. Icon files go
// to a fresh temporary folder, removed afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bridge/MessageDispatcher.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/camera/Camera.h"
#include "engine/draw/FrameDrawList.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "engine/ui/Canvas.h"
#include "markers/Marker.h"
#include "markers/MarkerManagerAndroid.h"
#include "markers/MarkerTemplates.h"
#include "markers/tests/TestPng.h"
#include "testing/TemporaryFolder.h"

namespace siteview::testing {

struct MarkerFixture {
    static constexpr int VIEW = 200;

    LogCapture log;
    LogSinkScope logScope{log};
    VirtualClock clock;
    Scene scene{clock};
    RecordingHostChannel channel;
    Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
    MarkerManagerAndroid* markers = nullptr;
    TemporaryFolder iconFolder;
    std::filesystem::path folder = iconFolder.Path();

    explicit MarkerFixture(bool useDefaultDelegate = true, bool withCanvas = true) {
        scene.GetServices().Provide<HostChannel>(channel);
        scene.SetScreenSize(VIEW, VIEW);
        Camera& mainCamera = scene.CreateObject("Camera").AddComponent<Camera>();
        mainCamera.isMain = true;
        mainCamera.fieldOfView = 90;
        mainCamera.farClipPlane = 10000;
        camera = &mainCamera;
        if (withCanvas) {
            canvas = &scene.CreateObject("Canvas");
            canvas->AddComponent<siteview::Canvas>();
        }
        SceneObject& registry = scene.CreateObject("Registry");
        registry.SetActive(false);
        markers = &registry.AddComponent<MarkerManagerAndroid>();
        markers->markerTemplate = MakeRef(MakeMarkerTemplate(scene));
        markers->useDefaultDelegate = useDefaultDelegate;
        registry.SetActive(true);
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(1.0 / 60);
            scene.RunFrame(1.0 / 60);
        }
    }

    void Send(const std::string& method, const std::string& payload) {
        MessageDispatcher(scene).Dispatch("MarkerManager", method, payload);
    }

    // Writes an icon file of that size and returns its path.
    std::string Icon(const std::string& name, int width = 4, int height = 4) {
        const std::string path = (folder / name).string();
        WriteFile(path, MakePng(width, height));
        return path;
    }

    Marker& Get(const std::string& id) { return *markers->GetMarker(id); }

    const FrameDrawList& LastList() const { return scene.LastFrame().front(); }

    // The log as "I:text" lines, emptied afterwards.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> lines = log.Tagged();
        log.Clear();
        return lines;
    }
};

}  // namespace siteview::testing
