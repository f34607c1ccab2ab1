// HostedView: assembly, handles and the frame.
#include "host/HostedView.h"

#include <cstdint>

#include "bridge/Config.h"
#include "render/Renderer.h"

namespace siteview {

// Ties one SiteView to its clock and JNI channel, converts the object to a jlong and back, and
// runs its frames. A frame first advances the view; drawing then reads the scene's last frame.
std::vector<std::string> HostedView::HostClassNames() {
    using Help::Config;
    const std::string package(Config::PackagePath);
    return {package + std::string(Config::AndrodGridPluginPath), package + std::string(Config::AndroidMarkerPluginPath),
            package + std::string(Config::AndroidGltfPluginPath),
            package + std::string(Config::AndroidCameraPluginPath)};
}

// The view takes the clock and the channel, so both are declared before it: built earlier,
// destroyed later.
HostedView::HostedView(JNIEnv& env, int width, int height)
    : channel_(env, HostClassNames()), view_(clock_, channel_) {
    view_.SetSize(width, height);
}

// Defined here because deleting the unique_ptr needs the complete Renderer, which the header only
// declares.
HostedView::~HostedView() = default;

HostedView* HostedView::FromHandle(jlong handle) {
    return reinterpret_cast<HostedView*>(static_cast<intptr_t>(handle));
}

jlong HostedView::Handle() { return static_cast<jlong>(reinterpret_cast<intptr_t>(this)); }

void HostedView::RunFrame(bool render) {
    view_.RunFrame();
    if (!render) return;
    if (!renderer_ && !rendererUnavailable_) {
        renderer_ = Renderer::Create();
        rendererUnavailable_ = !renderer_;
    }
    if (!renderer_) return;
    const Scene& scene = view_.GetScene();
    renderer_->DrawFrame(scene.LastFrame(), scene.ScreenWidth(), scene.ScreenHeight());
}

}  // namespace siteview
