// RoutineScheduler: keeps the routines that are waiting and resumes them on
// the main thread, in the frame step that resumes async routines.
//
// The frame loop calls BeginFrame at the start of each frame and ResumeDue in
// its resume step. NextFrame and WaitSeconds waits are due only in a frame
// after the one they suspended in (the frame of the latest BeginFrame, 0
// before the first), so a routine never resumes twice in one frame's step;
// WaitSeconds also needs the frame's time to have reached the time at
// suspension plus the wait. Worker waits are due once the result is ready.
//
// Ownership: the scheduler owns every routine it keeps. A kept routine's
// coroutine frame is destroyed when the routine finishes, when a resume step
// finds its owner dead, or when the scheduler is destroyed, and it is never
// resumed after that. A failure that escapes a routine ends it and is logged
// once at error level. Main thread only; nothing here locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "engine/async/Routine.h"

namespace siteview {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine now until it first suspends, then keeps it. One that
    // finishes or fails before suspending is not kept. ownerAlive is asked at
    // each resume step; an empty one means the routine lives until it ends or
    // the scheduler goes. Routines are resumed in the order they were started.
    // A routine started while the scheduler is being destroyed never runs.
    void Start(Routine routine, std::function<bool()> ownerAlive = {});

    // Starts frame frameIndex (1, 2, ...) at engine time now (seconds). A
    // non-finite now keeps the previous frame's time.
    void BeginFrame(uint64_t frameIndex, double now);

    // Resumes, in start order, every kept routine whose wait is over and whose
    // owner is alive, and drops those whose owner is dead. A routine resumed
    // here that suspends again, and a routine started here, wait for a later
    // call. Not to be called from inside a routine.
    void ResumeDue();

    size_t WaitingCount() const;
    // True when every kept routine waits on a worker's result (also when none
    // is kept): nothing can become due until a worker finishes.
    bool AllWaitingOnWorkers() const;
    // For a frame loop that has nothing to do until a worker finishes: when
    // every kept routine waits on a worker (and one does), blocks until one of
    // their results is ready or maxSeconds have passed. It spins briefly,
    // then sleeps on the first routine's result and looks at the others every
    // quarter of a millisecond. True when a result is ready; false at once
    // when a kept routine waits on anything else or none is kept.
    bool WaitForWorkers(double maxSeconds) const;

    uint64_t CurrentFrame() const { return currentFrame_; }
    double Now() const { return now_; }

private:
    using RootHandle = std::coroutine_handle<Routine::promise_type>;

    struct KeptRoutine {
        RootHandle root;  // empty once finished or dropped, until the next sweep
        std::function<bool()> ownerAlive;
    };

    bool IsDue(const detail::RoutineWait& wait) const;
    void Resume(size_t index);
    void Drop(size_t index);
    void SweepFinished();

    // A deque, so that a routine started while another's ownerAlive or frame
    // runs does not move the entries being used.
    std::deque<KeptRoutine> kept_;
    uint64_t currentFrame_ = 0;
    double now_ = 0;
    // Nonzero while ResumeDue or a routine runs: entries stay where they are.
    int activeDepth_ = 0;
    bool tearingDown_ = false;
};

}  // namespace siteview
