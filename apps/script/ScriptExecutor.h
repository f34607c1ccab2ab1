// ScriptExecutor: what each script instruction does to a view and its output,
// shared by the headless script runner and the live desktop player.
//
// Messages and input go to the view at once; an input instruction then lets
// one frame pass, and a tap is a press and a release on two consecutive
// frames. `camera` and `stats` print a line and run no frame. Waits,
// pictures and the view's size are handed to the ScriptPacing, so the two
// players differ only in how frames pass.
//
// An instruction runs in steps separated by waits: Execute does the first,
// and ResumeAfterWait each further one once the pacing's wait is over (only a
// tap has one, its release).
//
// It holds the view, the output and the pacing without owning them; all must
// outlive it.
#pragma once

#include <optional>

#include "apps/script/ScriptInstruction.h"
#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptPacing.h"
#include "engine/math/Vec2.h"

namespace siteview {

class SiteView;

class ScriptExecutor {
public:
    ScriptExecutor(SiteView& view, ScriptOutput& output, ScriptPacing& pacing);

    void Execute(const ScriptInstruction& instruction);
    // The current instruction's next step; false when it had none left.
    bool ResumeAfterWait();

    // What an idle that gave up prints.
    void IdleTimedOut();

private:
    void LetInputTakeEffect();

    SiteView& view_;
    ScriptOutput& output_;
    ScriptPacing& pacing_;
    std::optional<Vec2> tapToRelease_;
};

}  // namespace siteview
