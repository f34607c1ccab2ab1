// LiveScriptPlayer: the instructions' effects, one window frame at a time.
#include "apps/desktop/LiveScriptPlayer.h"

#include <utility>
#include <variant>

#include "apps/script/DrawStats.h"
#include "apps/script/ScriptReader.h"
#include "apps/script/ViewActions.h"
#include "site/SiteView.h"

namespace siteview {

std::optional<std::vector<ScriptInstruction>> LiveScriptPlayer::Read(std::istream& input, std::ostream& errors) {
    ScriptReader reader(input);
    std::vector<ScriptInstruction> instructions;
    while (const std::optional<ScriptLine> line = reader.NextLine()) {
        std::variant<ScriptInstruction, ScriptError> parsed = ScriptReader::Parse(*line);
        if (const ScriptError* error = std::get_if<ScriptError>(&parsed)) {
            errors << "script\terror\t" << ScriptOutput::Escape(error->Message()) << '\n';
            return std::nullopt;
        }
        instructions.push_back(std::move(std::get<ScriptInstruction>(parsed)));
    }
    if (reader.ReadFailed()) {
        errors << "script\terror\tthe script could not be read to its end\n";
        return std::nullopt;
    }
    return instructions;
}

LiveScriptPlayer::LiveScriptPlayer(std::vector<ScriptInstruction> instructions, SiteView& view, ScriptOutput& output)
    : instructions_(std::move(instructions)), view_(view), output_(output) {}

bool LiveScriptPlayer::Finished() const { return next_ == instructions_.size() && !Waiting(); }

std::vector<std::string> LiveScriptPlayer::TakePictureRequests() { return std::exchange(pictureRequests_, {}); }

void LiveScriptPlayer::BeforeFrame() {
    if (!DoneWaiting()) return;
    while (next_ < instructions_.size()) {
        Execute(instructions_[next_++]);
        if (Waiting()) return;
    }
}

bool LiveScriptPlayer::Waiting() const { return framesToWait_ > 0 || idle_ || tapToRelease_; }

// One frame has passed since the last call.
bool LiveScriptPlayer::DoneWaiting() {
    if (framesToWait_ > 0 && --framesToWait_ > 0) return false;
    if (tapToRelease_) {
        ReleaseTap(view_, *std::exchange(tapToRelease_, std::nullopt));
        framesToWait_ = 1;
        return false;
    }
    if (idle_) {
        const std::chrono::duration<double> waited = SteadyClock::now() - idle_->since;
        if (!view_.HasPendingWork()) {
            idle_.reset();
        } else if (waited.count() >= idle_->seconds) {
            idle_.reset();
            output_.Event({"script", "idle timed out"});
        } else {
            return false;
        }
    }
    return true;
}

void LiveScriptPlayer::Execute(const ScriptInstruction& instruction) {
    switch (instruction.kind) {
        case ScriptInstructionKind::Send:
            view_.Send(instruction.objectName, instruction.method, instruction.payload);
            return;
        case ScriptInstructionKind::Frames:
            framesToWait_ = instruction.frameCount;
            return;
        case ScriptInstructionKind::Idle:
            // At least one frame, as in the script runner, so that what was
            // just sent has started before the view is asked for pending work.
            framesToWait_ = 1;
            idle_ = IdleWait{SteadyClock::now(), instruction.seconds};
            return;
        case ScriptInstructionKind::Size:
            return;
        case ScriptInstructionKind::Mouse:
            view_.SetMouse(instruction.position, instruction.left, instruction.right, instruction.middle);
            framesToWait_ = 1;
            return;
        case ScriptInstructionKind::Scroll:
            view_.AddScroll(instruction.scroll);
            framesToWait_ = 1;
            return;
        case ScriptInstructionKind::Touch:
            view_.SetTouches(instruction.touches);
            framesToWait_ = 1;
            return;
        case ScriptInstructionKind::Key:
            view_.PressKey(instruction.key);
            framesToWait_ = 1;
            return;
        case ScriptInstructionKind::Tap:
            PressTap(view_, instruction.position);
            tapToRelease_ = instruction.position;
            framesToWait_ = 1;
            return;
        case ScriptInstructionKind::Camera:
            PrintCamera(view_, output_);
            return;
        case ScriptInstructionKind::Stats:
            output_.Event(DrawStats::OfLastFrame(view_.GetScene()).Fields());
            return;
        case ScriptInstructionKind::Png:
            pictureRequests_.push_back(instruction.file);
            return;
    }
}

}  // namespace siteview
