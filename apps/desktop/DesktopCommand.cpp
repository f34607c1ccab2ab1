// DesktopCommand: the window loop.
#include "apps/desktop/DesktopCommand.h"

#include <filesystem>
#include <memory>

#include "apps/desktop/DesktopScript.h"
#include "apps/desktop/DevTestPanel.h"
#include "apps/desktop/LiveScriptPlayer.h"
#include "apps/desktop/SiteViewInput.h"
#include "apps/script/HarnessSession.h"
#include "apps/script/ScriptOutput.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/log/Log.h"
#include "engine/time/RealClock.h"
#include "harness/DevTest.h"
#include "render/GlfwImGuiLayer.h"
#include "render/GlfwWindowContext.h"
#include "render/PngWriter.h"
#include "render/Renderer.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

// Reads the script, opens the window and then repeats one cycle until the window closes or the
// frame limit is reached: events, script, view, scene, panel, pictures, swap. The script player
// and the window's input both act on the same view, and host calls and log lines share one output.
// Objects are created in dependency order, and the teardown at the end undoes the links between
// window, input, panel layer and renderer explicitly.
constexpr int MALFORMED_SCRIPT = 2;
constexpr int PICTURE_FAILED = 1;

// The working folder for a script's relative paths, for as long as it lives.
class WorkingFolderScope {
public:
    // With no folder given, previous_ stays empty, which tells the destructor to change nothing. A
    // folder that cannot be entered is only logged, and the script then plays from the current
    // one.
    explicit WorkingFolderScope(const std::optional<std::string>& folder) {
        if (!folder) return;
        std::error_code error;
        previous_ = std::filesystem::current_path(error);
        std::filesystem::current_path(*folder, error);
        if (error) Log::Warning("desktop: cannot work in " + *folder + ": " + error.message());
    }
    ~WorkingFolderScope() {
        // The overload with an error code is used because an exception must not leave a
        // destructor.
        std::error_code error;
        if (!previous_.empty()) std::filesystem::current_path(previous_, error);
    }
    WorkingFolderScope(const WorkingFolderScope&) = delete;
    WorkingFolderScope& operator=(const WorkingFolderScope&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace

int RunDesktop(const DesktopOptions& options, std::ostream& out, std::ostream& errors) {
    // Read before the working folder changes, so a relative script path is resolved from where the
    // program was started.
    std::optional<DesktopScript> script = ReadDesktopScript(options.scriptPath, errors);
    if (!script) return MALFORMED_SCRIPT;
    ScriptOutput output(out);
    LogSinkScope logScope(output);
    WorkingFolderScope workingFolder(script->workingFolder);
    std::unique_ptr<GlfwWindowContext> window =
        GlfwWindowContext::Create({.width = options.width, .height = options.height, .title = "siteview"});
    if (!window) return 1;
    std::unique_ptr<Renderer> renderer = Renderer::Create();
    if (!renderer) return 1;
    // The layer may be null: the window then runs without a panel, as the check in the loop
    // allows.
    std::unique_ptr<GlfwImGuiLayer> panelLayer = GlfwImGuiLayer::Create(*window);

    RealClock clock;
    RecordingHostChannel channel;
    channel.SetObserver([&output](const HostCall& call) { output.HostCalled(call); });
    SiteView view(clock, channel);
    HarnessSession harness(view, HarnessOptions{options.seed});
    DevTestPanel panel(MakeRef(*harness.Test()));
    SiteViewInput input(view, panelLayer.get());
    window->Attach(&input);
    LiveScriptPlayer player(std::move(script->instructions), view, output);

    uint64_t framesAfterScript = 0;
    bool pictureFailed = false;
    // The frame in which the script finishes already counts, so a limit of 1 ends right after it.
    // A limit of 0 runs no frame at all.
    while (!window->ShouldClose() && (!options.frameLimit || framesAfterScript < *options.frameLimit)) {
        window->PollEvents();
        // Runs ahead of the view's frame, so that what the script sends can take effect in the
        // picture drawn next.
        player.BeforeFrame();
        view.RunFrame();
        renderer->DrawFrame(view.GetScene().LastFrame(), window->FramebufferWidth(), window->FramebufferHeight());
        if (panelLayer) {
            panelLayer->NewFrame();
            panel.Draw();
            panelLayer->Render();
        }
        // Pixels are read after the panel is drawn, so it is in the picture, and before the swap,
        // after which the back buffer's contents are no longer defined.
        for (const std::string& path : player.TakePictureRequests()) {
            const bool written =
                PngWriter::Write(path, window->FramebufferWidth(), window->FramebufferHeight(), window->ReadPixels());
            if (!written) pictureFailed = true;
        }
        window->SwapBuffers();
        output.Flush();
        if (player.Finished()) ++framesAfterScript;
    }
    // The window outlives the input object, which is destroyed first as the later local, and the
    // input holds a plain pointer to the panel layer. Detaching comes before either goes.
    window->Attach(nullptr);
    // The panel and the renderer go first, while their context is current.
    window->MakeCurrent();
    panelLayer.reset();
    renderer.reset();
    return pictureFailed ? PICTURE_FAILED : 0;
}

}  // namespace siteview
