// Test scenes for the grid folder.
//
// FrameScene: one GridFrame on a live object and a main camera looking
// straight down, for the geometry, drawing and picking tests.
// GridScene: the registry facade wired as the site scene wires it (frame
// template with its single-cell template and info-window template, the
// overlay root "Canvas", the host channel as a service), with a dispatcher,
// a recording host channel and a log capture.
#pragma once

#include <string>
#include <vector>

#include "bridge/MessageDispatcher.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/camera/Camera.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/time/VirtualClock.h"
#include "engine/ui/Canvas.h"
#include "grids/GridFrame.h"
#include "grids/GridFrameTemplate.h"
#include "grids/GridManagerAndroid.h"
#include "grids/SingleGrid.h"
#include "markers/CodeInfoWindow.h"
#include "markers/InfoWindowTemplate.h"

namespace siteview::testing {

// Places the main camera at position, looking along the Euler angles.
inline void PlaceCamera(Camera& camera, const Vec3& position, const Vec3& eulerAngles) {
    camera.GetTransform().SetPosition(position);
    camera.GetTransform().SetEulerAngles(eulerAngles);
}

// Looking straight down, the view's centre over (x, z).
constexpr Vec3 LOOK_DOWN{90, 0, 0};
constexpr float SCREEN_CENTRE_X = 640;
constexpr float SCREEN_CENTRE_Y = 360;

struct FrameScene {
    VirtualClock clock;
    Scene scene{clock};
    LogCapture log;
    LogSinkScope logScope{log};
    Camera* camera = nullptr;
    GridFrame* frame = nullptr;

    FrameScene() {
        camera = &scene.CreateObject("camera").AddComponent<Camera>();
        camera->isMain = true;
        PlaceCamera(*camera, {0.5f, 20, 0.5f}, LOOK_DOWN);
        frame = &scene.CreateObject("frame").AddComponent<GridFrame>();
    }

    // Runs a frame; the main camera's draw list.
    const FrameDrawList& RunFrame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
        return scene.LastFrame().at(0);
    }
};

struct GridScene {
    VirtualClock clock;
    Scene scene{clock};
    RecordingHostChannel channel;
    MessageDispatcher dispatcher{scene};
    LogCapture log;
    LogSinkScope logScope{log};
    Camera* camera = nullptr;
    SceneObject* canvas = nullptr;
    GridManagerAndroid* manager = nullptr;

    struct Options {
        bool useDefaultDelegate = true;
        bool withSingleGridTemplate = true;
    };

    GridScene() : GridScene(Options{}) {}

    explicit GridScene(Options options) {
        scene.GetServices().Provide<HostChannel>(channel);
        camera = &scene.CreateObject("camera").AddComponent<Camera>();
        camera->isMain = true;
        PlaceCamera(*camera, {3.5f, 20, 7.2f}, LOOK_DOWN);
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();

        GridFrame& frameTemplate = CreateGridFrameTemplate(scene, MakeRef(MakeInfoWindowTemplate(scene)));
        if (!options.withSingleGridTemplate) frameTemplate.singleGridTemplate.Reset();

        SceneObject& object = scene.CreateObject("GridManager");
        object.SetActive(false);
        manager = &object.AddComponent<GridManagerAndroid>();
        manager->gridFrameTemplate = MakeRef(frameTemplate);
        manager->useDefaultDelegate = options.useDefaultDelegate;
        object.SetActive(true);
    }

    GridFrame& Frame() const { return *manager->gridFrame.Get(); }
    SingleGrid* Cell(const std::string& id) const { return Frame().FindSingleGrid(id); }

    void Send(const std::string& method, const std::string& payload) {
        dispatcher.Dispatch("GridManager", method, payload);
    }

    const FrameDrawList& RunFrame() {
        clock.Advance(1.0 / 60);
        scene.RunFrame(1.0 / 60);
        return scene.LastFrame().at(0);
    }

    // The grid as the host sets it up: the first frame (which hides it), a
    // 10 x 1 x 10 lattice of unit cells at the origin, shown and drawn once
    // so that picking has its faces; log and host calls cleared.
    void ShowTenByOneByTen() {
        RunFrame();
        manager->SetGridSize(10, 1, 10);
        manager->SetGridShow(true);
        RunFrame();
        log.Clear();
        channel.Clear();
    }
};

}  // namespace siteview::testing
