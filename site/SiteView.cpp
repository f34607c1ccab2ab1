// SiteView: message and input routing, and the frame.
#include "site/SiteView.h"

#include "models/GtlfManagerAndroid.h"

namespace siteview {
namespace {

// The services the site's components find in their scene.
Scene& ProvideServices(Scene& scene, HostChannel& channel) {
    scene.GetServices().Provide<HostChannel>(channel);
    // Returning the scene lets the constructor call this inside its initialiser list, so the
    // channel is registered before SiteScene creates the first component.
    return scene;
}

}  // namespace

// The constructing thread counts as the engine thread until RunFrame names another.
SiteView::SiteView(const Clock& clock, HostChannel& channel, const SiteSettings& settings)
    : scene_(clock),
      channel_(channel),
      dispatcher_(scene_),
      engineThread_(std::this_thread::get_id()),
      site_(ProvideServices(scene_, channel_), settings) {
    // Gives the scene the means to run the actions that OnEngineThread has queued.
    scene_.SetMessagePump([this] { inbox_.DeliverAll(); });
}

void SiteView::OnEngineThread(std::function<void()> action) {
    // Runs at once only on the engine thread and between frames; a call made from within a frame
    // is queued as well, so it cannot change the scene midway. The thread is compared first, so
    // other threads never get as far as reading InFrame.
    if (std::this_thread::get_id() == engineThread_.load() && !scene_.InFrame()) {
        action();
    } else {
        inbox_.Post(std::move(action));
    }
}

void SiteView::Send(std::string objectName, std::string method, std::string payload) {
    // The closure owns its strings, because it may run after the caller has returned.
    OnEngineThread([this, objectName = std::move(objectName), method = std::move(method),
                    payload = std::move(payload)] { dispatcher_.Dispatch(objectName, method, payload); });
}

void SiteView::SetSize(int width, int height) {
    OnEngineThread([this, width, height] { scene_.SetScreenSize(width, height); });
}

void SiteView::SetMouse(Vec2 position, bool left, bool right, bool middle) {
    OnEngineThread([=, this] { scene_.Feed().SetMouse(position, left, right, middle); });
}

void SiteView::AddScroll(float delta) {
    OnEngineThread([this, delta] { scene_.Feed().AddScroll(delta); });
}

void SiteView::PressKey(KeyCode key) {
    OnEngineThread([this, key] { scene_.Feed().PressKey(key); });
}

void SiteView::SetTouches(std::vector<TouchPoint> points) {
    // Mutable so that the captured points can be moved on instead of copied.
    OnEngineThread([this, points = std::move(points)]() mutable { scene_.Feed().SetTouches(std::move(points)); });
}

void SiteView::UpdateTouch(TouchPoint event) {
    OnEngineThread([this, event] { scene_.Feed().UpdateTouch(event); });
}

void SiteView::RunFrame(std::optional<double> delta) {
    // Stored before the frame starts, so calls made during it are already judged against the
    // thread that runs it.
    engineThread_.store(std::this_thread::get_id());
    scene_.RunFrame(delta);
}

bool SiteView::HasPendingWork() const {
    // The handle can come back empty, in which case no model loads are counted.
    const GtlfManagerAndroid* models = site_.Models();
    return !inbox_.Empty() || scene_.Routines().WaitingCount() > 0 || (models && models->HasLoadsInProgress());
}

}  // namespace siteview
