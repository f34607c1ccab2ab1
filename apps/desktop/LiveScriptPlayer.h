// LiveScriptPlayer: plays a host script against the live window's view, so
// that a user can watch what a host does.
//
// The instructions mean what they mean to the script runner: both run them
// through a ScriptExecutor, and the player is its pacing, letting them pass by
// the window's frames and real time instead of virtual time: `frame N` lets N
// window frames pass, `idle` waits (in real time, at most its seconds) until
// the view has no pending work, and `png FILE` asks for a picture of the
// window as drawn at the end of that frame, panel included. `size` is the
// window's own business and is ignored. Events are printed as the script
// runner prints them.
//
// It holds the view and the output without owning them; both must outlive it.
#pragma once

#include <chrono>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "apps/script/ScriptExecutor.h"
#include "apps/script/ScriptInstruction.h"
#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptPacing.h"

namespace siteview {

class SiteView;

class LiveScriptPlayer : private ScriptPacing {
public:
    // The whole script, parsed before the window opens; nothing, with a
    // "script<TAB>error<TAB>..." line on errors, when an instruction is
    // malformed or the input cannot be read to its end.
    static std::optional<std::vector<ScriptInstruction>> Read(std::istream& input, std::ostream& errors);

    LiveScriptPlayer(std::vector<ScriptInstruction> instructions, SiteView& view, ScriptOutput& output);

    // Before each frame of the window: carries on with the script until an
    // instruction waits for frames or time.
    void BeforeFrame();
    bool Finished() const;
    // The files that the picture of the frame about to be drawn goes to;
    // empties the list.
    std::vector<std::string> TakePictureRequests();

private:
    using SteadyClock = std::chrono::steady_clock;

    bool Waiting() const;
    // False while the last instruction still waits.
    bool DoneWaiting();

    void RunFrames(uint64_t count) override;
    void Idle(double seconds) override;
    void TakePicture(const std::string& file) override;
    void SetSize(int width, int height) override;

    std::vector<ScriptInstruction> instructions_;
    size_t next_ = 0;
    SiteView& view_;
    ScriptExecutor executor_;

    uint64_t framesToWait_ = 0;
    // An idle in progress: since when, and for how many seconds at most (any
    // finite length: compared as seconds, never turned into clock ticks).
    struct IdleWait {
        SteadyClock::time_point since;
        double seconds = 0;
    };
    std::optional<IdleWait> idle_;
    std::vector<std::string> pictureRequests_;
};

}  // namespace siteview
