// DesktopCommand: the window loop.
#include "apps/desktop/DesktopCommand.h"

#include <memory>

#include "apps/desktop/SiteViewInput.h"
#include "apps/script/ScriptOutput.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/log/Log.h"
#include "engine/time/RealClock.h"
#include "render/GlfwWindowContext.h"
#include "render/Renderer.h"
#include "site/SiteView.h"

namespace siteview {

int RunDesktop(std::optional<uint64_t> frameLimit, std::ostream& out) {
    ScriptOutput output(out);
    LogSinkScope logScope(output);
    std::unique_ptr<GlfwWindowContext> window = GlfwWindowContext::Create({});
    if (!window) return 1;
    std::unique_ptr<Renderer> renderer = Renderer::Create();
    if (!renderer) return 1;

    RealClock clock;
    RecordingHostChannel channel;
    channel.SetObserver([&output](const HostCall& call) { output.HostCalled(call); });
    SiteView view(clock, channel);
    SiteViewInput input(view);
    window->Attach(&input);

    for (uint64_t frame = 0; !window->ShouldClose() && (!frameLimit || frame < *frameLimit); ++frame) {
        window->PollEvents();
        view.RunFrame();
        renderer->DrawFrame(view.GetScene().LastFrame(), window->FramebufferWidth(), window->FramebufferHeight());
        window->SwapBuffers();
        output.Flush();
    }
    window->Attach(nullptr);
    // The renderer goes first, while its context is current.
    window->MakeCurrent();
    renderer.reset();
    return 0;
}

}  // namespace siteview
