// ScriptExecutor: the meaning of each instruction, in steps between waits.
#include "apps/script/ScriptExecutor.h"

#include <utility>

#include "apps/script/DrawStats.h"
#include "apps/script/ViewActions.h"
#include "site/SiteView.h"

namespace siteview {

// Maps each parsed instruction to calls on the view, the pacing or the output. Input goes to the
// view first and one frame is then requested through the pacing, so the frame sees it. A tap is
// the one instruction with state left over: its position stays in tapToRelease_ until
// ResumeAfterWait releases it. Callers therefore call ResumeAfterWait until it returns false
// before they execute the next instruction.
ScriptExecutor::ScriptExecutor(SiteView& view, ScriptOutput& output, ScriptPacing& pacing)
    : view_(view), output_(output), pacing_(pacing) {}

void ScriptExecutor::Execute(const ScriptInstruction& instruction) {
    switch (instruction.kind) {
        case ScriptInstructionKind::Send:
            view_.Send(instruction.objectName, instruction.method, instruction.payload);
            return;
        case ScriptInstructionKind::Frames:
            pacing_.RunFrames(instruction.frameCount);
            return;
        case ScriptInstructionKind::Idle:
            pacing_.Idle(instruction.seconds);
            return;
        case ScriptInstructionKind::Size:
            pacing_.SetSize(instruction.width, instruction.height);
            return;
        case ScriptInstructionKind::Mouse:
            view_.SetMouse(instruction.position, instruction.left, instruction.right, instruction.middle);
            LetInputTakeEffect();
            return;
        case ScriptInstructionKind::Scroll:
            view_.AddScroll(instruction.scroll);
            LetInputTakeEffect();
            return;
        case ScriptInstructionKind::Touch:
            view_.SetTouches(instruction.touches);
            LetInputTakeEffect();
            return;
        case ScriptInstructionKind::Key:
            view_.PressKey(instruction.key);
            LetInputTakeEffect();
            return;
        case ScriptInstructionKind::Tap:
            PressTap(view_, instruction.position);
            // Stored before the frame is requested, so the release is already pending when the
            // wait ends, and it happens where the press did.
            tapToRelease_ = instruction.position;
            LetInputTakeEffect();
            return;
        case ScriptInstructionKind::Camera:
            PrintCamera(view_, output_);
            return;
        case ScriptInstructionKind::Stats:
            output_.Event(DrawStats::OfLastFrame(view_.GetScene()).Fields());
            return;
        case ScriptInstructionKind::Png:
            pacing_.TakePicture(instruction.file);
            return;
    }
}

bool ScriptExecutor::ResumeAfterWait() {
    if (!tapToRelease_) return false;
    // The exchange empties tapToRelease_ as it reads it. For a tap, the first call after the press
    // releases, requests a second frame and returns true; the next call finds nothing and returns
    // false.
    ReleaseTap(view_, *std::exchange(tapToRelease_, std::nullopt));
    LetInputTakeEffect();
    return true;
}

void ScriptExecutor::IdleTimedOut() { output_.Event({"script", "idle timed out"}); }

void ScriptExecutor::LetInputTakeEffect() { pacing_.RunFrames(1); }

}  // namespace siteview
