// Routine: recording a suspended routine's wait, which needs the scheduler's
// current frame and time.
#include "engine/async/Routine.h"

#include "engine/async/RoutineScheduler.h"

namespace siteview::detail {

// Fills in the wait record shared by a whole chain of nested routines, which the scheduler reads
// to decide when to resume handle; a NextFrame wait passes 0 seconds, and its dueTime is never
// consulted.
void RoutinePromiseBase::WaitForClock(RoutineWaitKind kind, double seconds, std::coroutine_handle<> handle) noexcept {
    assert(scheduler_ && "a routine waits only after a RoutineScheduler started it");
    RoutineWait& wait = *wait_;
    wait.kind = kind;
    wait.suspendedInFrame = scheduler_->CurrentFrame();
    wait.dueTime = scheduler_->Now() + seconds;
    wait.worker = nullptr;
    wait.resumeHandle = handle;
}

void RoutinePromiseBase::WaitForWorker(const WorkerReadiness& worker, std::coroutine_handle<> handle) noexcept {
    assert(scheduler_ && "a routine waits only after a RoutineScheduler started it");
    RoutineWait& wait = *wait_;
    wait.kind = RoutineWaitKind::Worker;
    wait.suspendedInFrame = scheduler_->CurrentFrame();
    wait.dueTime = 0;
    // Only the address is kept: the awaiter lives in the suspended coroutine's frame, so it lasts
    // until that routine resumes or is destroyed.
    wait.worker = &worker;
    wait.resumeHandle = handle;
}

}  // namespace siteview::detail
