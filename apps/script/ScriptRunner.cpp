// ScriptRunner: the effect of each instruction on the view, and the frames.
#include "apps/script/ScriptRunner.h"

#include <chrono>
#include <thread>
#include <variant>

#include "apps/script/DrawStats.h"
#include "apps/script/ViewActions.h"

namespace siteview {

ScriptRunner::ScriptRunner(ScriptOutput& output, const SiteSettings& settings,
                           const std::optional<HarnessOptions>& harness)
    : output_(output), logScope_(output), view_(clock_, Observed(channel_, output), settings) {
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
    switch (instruction.kind) {
        case ScriptInstructionKind::Send:
            view_.Send(instruction.objectName, instruction.method, instruction.payload);
            return;
        case ScriptInstructionKind::Frames:
            RunFrames(instruction.frameCount);
            return;
        case ScriptInstructionKind::Idle:
            Idle(instruction.seconds);
            return;
        case ScriptInstructionKind::Size:
            view_.SetSize(instruction.width, instruction.height);
            return;
        case ScriptInstructionKind::Mouse:
            view_.SetMouse(instruction.position, instruction.left, instruction.right, instruction.middle);
            RunFrame();
            return;
        case ScriptInstructionKind::Scroll:
            view_.AddScroll(instruction.scroll);
            RunFrame();
            return;
        case ScriptInstructionKind::Touch:
            view_.SetTouches(instruction.touches);
            RunFrame();
            return;
        case ScriptInstructionKind::Key:
            view_.PressKey(instruction.key);
            RunFrame();
            return;
        case ScriptInstructionKind::Tap:
            Tap(instruction.position);
            return;
        case ScriptInstructionKind::Camera:
            PrintCamera(view_, output_);
            return;
        case ScriptInstructionKind::Stats:
            output_.Event(DrawStats::OfLastFrame(view_.GetScene()).Fields());
            return;
        case ScriptInstructionKind::Png:
            WritePicture(instruction.file);
            return;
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
            output_.Event({"script", "idle timed out"});
            return;
        }
        // Nothing can become due on the engine's side until a worker is done:
        // let the workers have the processor instead of spinning frames.
        const RoutineScheduler& routines = view_.GetScene().Routines();
        if (routines.WaitingCount() > 0 && routines.AllWaitingOnWorkers()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        RunFrame();
    }
}

// A tap is a press and a release on two consecutive frames.
void ScriptRunner::Tap(Vec2 position) {
    PressTap(view_, position);
    RunFrame();
    ReleaseTap(view_, position);
    RunFrame();
}

// The view as of its last frame, at the size `size` set; no frame runs.
void ScriptRunner::WritePicture(const std::string& path) {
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

}  // namespace siteview
