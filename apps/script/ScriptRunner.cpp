// ScriptRunner: the effect of each instruction on the view, and the frames.
#include "apps/script/ScriptRunner.h"

#include <chrono>
#include <variant>

namespace siteview {

ScriptRunner::ScriptRunner(ScriptOutput& output, const SiteSettings& settings,
                           const std::optional<HarnessOptions>& harness)
    : output_(output),
      logScope_(output),
      view_(clock_, Observed(channel_, output), settings),
      executor_(view_, output_, *this) {
    if (harness) harness_.emplace(view_, *harness);
}

// Sets the printing observer before the view is built on the channel, so that
// no call goes unprinted.
HostChannel& ScriptRunner::Observed(RecordingHostChannel& channel, ScriptOutput& output) {
    channel.SetObserver([&output](const HostCall& call) { output.HostCalled(call); });
    return channel;
}

int ScriptRunner::Run(ScriptReader& reader, std::ostream& errors) {
    while (const std::optional<ScriptLine> line = reader.NextLine()) {
        const std::variant<ScriptInstruction, ScriptError> parsed = ScriptReader::Parse(*line);
        if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
            output_.Flush();
            errors << "script\terror\t" << ScriptOutput::Escape(error->Message()) << '\n';
            return MALFORMED;
        }
        Execute(std::get<ScriptInstruction>(parsed));
    }
    output_.Flush();
    if (reader.ReadFailed()) {
        errors << "script\terror\tthe script could not be read to its end\n";
        return MALFORMED;
    }
    return pictureFailed_ ? PICTURE_FAILED : SUCCESS;
}

void ScriptRunner::Execute(const ScriptInstruction& instruction) {
    executor_.Execute(instruction);
    // Each wait is over when the pacing returns, so the next step follows at once.
    while (executor_.ResumeAfterWait()) {
    }
}

void ScriptRunner::RunFrame() {
    ++frameCount_;
    // From the count, not by adding up deltas, so that no rounding builds up.
    clock_.Set(static_cast<double>(frameCount_) / FRAMES_PER_SECOND);
    view_.RunFrame(1.0 / FRAMES_PER_SECOND);
}

void ScriptRunner::RunFrames(uint64_t count) {
    for (uint64_t frame = 0; frame < count; ++frame) RunFrame();
}

void ScriptRunner::Idle(double seconds) {
    using SteadyClock = std::chrono::steady_clock;
    const SteadyClock::time_point start = SteadyClock::now();
    RunFrame();
    while (view_.HasPendingWork()) {
        if (std::chrono::duration<double>(SteadyClock::now() - start).count() >= seconds) {
            executor_.IdleTimedOut();
            return;
        }
        // Nothing can become due on the engine's side until a worker is done:
        // let the workers have the processor instead of spinning frames, and
        // go on as soon as one is done.
        view_.GetScene().Routines().WaitForWorkers(IDLE_WAIT_SECONDS);
        RunFrame();
    }
}

// The view as of its last frame, at the size `size` set; no frame runs.
void ScriptRunner::TakePicture(const std::string& path) {
    switch (picture_.Write(view_.GetScene(), path)) {
        case HeadlessPicture::Result::Unavailable:
            output_.Event({"script", "png unavailable"});
            break;
        case HeadlessPicture::Result::Failed:
            pictureFailed_ = true;
            break;
        case HeadlessPicture::Result::Written:
            break;
    }
}

void ScriptRunner::SetSize(int width, int height) { view_.SetSize(width, height); }

}  // namespace siteview
