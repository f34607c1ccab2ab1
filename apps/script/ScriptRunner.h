// ScriptRunner: runs a host script against a SiteView, headless, on the
// calling thread, with virtual time.
//
// The runner owns the whole set-up of a run: a VirtualClock, a recording host
// channel whose calls are printed, the log sink (installed for the runner's
// lifetime, so the scene's assembly logs too) and the SiteView itself, which
// is assembled when the runner is made; with harness options also the
// developer harness on that view (HarnessSession), made right after it. Frame n of the run (counted from 1)
// ends at n/60 s and lasts 1/60 s. Messages and input are given between
// frames, where the view takes them at once.
//
// What it is not: it reads no files and parses no text (ScriptReader does),
// and it does not decide the exit status of a process beyond what Run returns.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

#include "apps/script/HarnessSession.h"
#include "apps/script/HeadlessPicture.h"
#include "apps/script/ScriptExecutor.h"
#include "apps/script/ScriptOutput.h"
#include "apps/script/ScriptPacing.h"
#include "apps/script/ScriptReader.h"
#include "bridge/RecordingHostChannel.h"
#include "engine/log/Log.h"
#include "engine/time/VirtualClock.h"
#include "site/SiteSettings.h"
#include "site/SiteView.h"

namespace siteview {

class ScriptRunner : private ScriptPacing {
public:
    static constexpr double FRAMES_PER_SECOND = 60;
    // The longest an idle frame loop waits for a worker before its next frame.
    static constexpr double IDLE_WAIT_SECONDS = 0.001;
    // Exit statuses of Run.
    static constexpr int SUCCESS = 0;
    static constexpr int PICTURE_FAILED = 1;
    static constexpr int MALFORMED = 2;

    // output must outlive the runner.
    explicit ScriptRunner(ScriptOutput& output, const SiteSettings& settings = {},
                          const std::optional<HarnessOptions>& harness = std::nullopt);
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Runs the reader's instructions in order. At the end of the input it
    // returns SUCCESS, or PICTURE_FAILED when a `png` could not write its
    // file (the run goes on after one). At the first malformed instruction, or when the input
    // cannot be read, it writes "script<TAB>error<TAB>..." on errors and
    // returns MALFORMED; what was printed before stays. The output is flushed
    // in both cases.
    int Run(ScriptReader& reader, std::ostream& errors);

    void Execute(const ScriptInstruction& instruction);

    SiteView& View() { return view_; }
    const VirtualClock& GetClock() const { return clock_; }
    // Frames run so far.
    uint64_t FrameCount() const { return frameCount_; }
    // Whether a `png` instruction failed to write its file.
    bool PictureFailed() const { return pictureFailed_; }

private:
    static HostChannel& Observed(RecordingHostChannel& channel, ScriptOutput& output);

    void RunFrame();
    void RunFrames(uint64_t count) override;
    void Idle(double seconds) override;
    void TakePicture(const std::string& path) override;
    void SetSize(int width, int height) override;

    ScriptOutput& output_;
    LogSinkScope logScope_;
    VirtualClock clock_;
    RecordingHostChannel channel_;
    SiteView view_;
    std::optional<HarnessSession> harness_;
    HeadlessPicture picture_;
    ScriptExecutor executor_;
    uint64_t frameCount_ = 0;
    bool pictureFailed_ = false;
};

}  // namespace siteview
