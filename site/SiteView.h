// SiteView: the object a host holds: the site scene, its host channel and its
// frames.
//
// Drivers (the script runner, the desktop app, the JNI layer) only call this.
// Messages and input given on the engine's thread between frames take effect
// at once; those given on any other thread, or during a frame, are queued and
// delivered at the start of the next frame, in order. The engine's thread is
// the one that runs frames (before the first frame, the one that made the
// view). The clock and the channel are not owned and must outlive the view.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/HostChannel.h"
#include "bridge/HostInbox.h"
#include "bridge/MessageDispatcher.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Scene.h"
#include "site/SiteScene.h"
#include "site/SiteSettings.h"

namespace siteview {

class SiteView {
public:
    SiteView(const Clock& clock, HostChannel& channel, const SiteSettings& settings = {});
    SiteView(const SiteView&) = delete;
    SiteView& operator=(const SiteView&) = delete;

    // A host message: (scene object name, method name, one text).
    void Send(std::string objectName, std::string method, std::string payload);

    void SetSize(int width, int height);
    void SetMouse(Vec2 position, bool left, bool right, bool middle);
    void AddScroll(float delta);
    void PressKey(KeyCode key);
    void SetTouches(std::vector<TouchPoint> points);
    void UpdateTouch(TouchPoint event);

    // Runs one frame at the clock's time; `delta` as Scene::RunFrame.
    void RunFrame(std::optional<double> delta = std::nullopt);

    // Whether anything is still queued, loading, or waiting in an async routine.
    bool HasPendingWork() const;

    Scene& GetScene() { return scene_; }
    const SiteScene& Site() const { return site_; }

private:
    // Runs the action now when on the engine's thread between frames,
    // otherwise queues it for the next frame.
    void OnEngineThread(std::function<void()> action);

    Scene scene_;
    HostChannel& channel_;
    MessageDispatcher dispatcher_;
    HostInbox inbox_;
    std::atomic<std::thread::id> engineThread_;
    SiteScene site_;
};

}  // namespace siteview
