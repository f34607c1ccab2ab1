// LiveScriptPlayer: the instructions' effects, one window frame at a time.
#include "apps/desktop/LiveScriptPlayer.h"

#include <utility>
#include <variant>

#include "apps/script/ScriptReader.h"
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
    : instructions_(std::move(instructions)), view_(view), executor_(view, output, *this) {}

bool LiveScriptPlayer::Finished() const { return next_ == instructions_.size() && !Waiting(); }

std::vector<std::string> LiveScriptPlayer::TakePictureRequests() { return std::exchange(pictureRequests_, {}); }

void LiveScriptPlayer::BeforeFrame() {
    if (!DoneWaiting()) return;
    while (next_ < instructions_.size()) {
        executor_.Execute(instructions_[next_++]);
        if (Waiting()) return;
    }
}

bool LiveScriptPlayer::Waiting() const { return framesToWait_ > 0 || idle_; }

// One frame has passed since the last call.
bool LiveScriptPlayer::DoneWaiting() {
    if (framesToWait_ > 0 && --framesToWait_ > 0) return false;
    if (executor_.ResumeAfterWait()) return false;
    if (idle_) {
        const std::chrono::duration<double> waited = SteadyClock::now() - idle_->since;
        if (!view_.HasPendingWork()) {
            idle_.reset();
        } else if (waited.count() >= idle_->seconds) {
            idle_.reset();
            executor_.IdleTimedOut();
        } else {
            return false;
        }
    }
    return true;
}

void LiveScriptPlayer::RunFrames(uint64_t count) { framesToWait_ = count; }

void LiveScriptPlayer::Idle(double seconds) {
    // At least one frame, as in the script runner, so that what was just sent
    // has started before the view is asked for pending work.
    framesToWait_ = 1;
    idle_ = IdleWait{SteadyClock::now(), seconds};
}

void LiveScriptPlayer::TakePicture(const std::string& file) { pictureRequests_.push_back(file); }

// The window decides the view's size (SiteViewInput passes its resizes on to
// the view), so a script's `size` is ignored here.
void LiveScriptPlayer::SetSize(int /*width*/, int /*height*/) {}

}  // namespace siteview
