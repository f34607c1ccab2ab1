// DemoCommand: building the demo view and writing its picture.
#include "apps/demo/DemoCommand.h"

#include "apps/demo/DemoContent.h"
#include "apps/script/HeadlessPicture.h"
#include "apps/script/ScriptOutput.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/log/Log.h"
#include "engine/time/VirtualClock.h"
#include "site/SiteView.h"

namespace siteview {
namespace {

// Plays the demo scene without a window: a view on virtual time gets its size, then its content,
// then a few hand-stepped frames, and its scene is drawn to a PNG. Host calls go to the same
// output as the closing event, and the picture's result decides the exit code.
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
// Enough for every element to be laid out and every text rendered.
constexpr int FRAMES = 3;

}  // namespace

int RunDemo(const std::string& path, std::ostream& out) {
    ScriptOutput output(out);
    LogSinkScope logScope(output);
    VirtualClock clock;
    RecordingHostChannel channel;
    channel.SetObserver([&output](const HostCall& call) { output.HostCalled(call); });
    SiteView view(clock, channel);
    view.SetSize(WIDTH, HEIGHT);
    AddDemoContent(view);
    for (int frame = 1; frame <= FRAMES; ++frame) {
        // The clock moves before the frame runs, so time and step agree: frames 1, 2 and 3 run at
        // 1/60, 2/60 and 3/60 s.
        clock.Set(frame / 60.0);
        view.RunFrame(1.0 / 60);
    }
    HeadlessPicture picture;
    const HeadlessPicture::Result result = picture.Write(view.GetScene(), path);
    if (result == HeadlessPicture::Result::Written) output.Event({"demo", "wrote", path});
    if (result == HeadlessPicture::Result::Unavailable) output.Event({"demo", "unavailable"});
    output.Flush();
    // Any result other than Written returns 1, even one that prints no event here.
    return result == HeadlessPicture::Result::Written ? 0 : 1;
}

}  // namespace siteview
