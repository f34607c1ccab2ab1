// RoutineWait: what a suspended routine is waiting for.
//
// Internal to engine/async. The outermost routine's promise owns one
// RoutineWait; every routine nested inside it points to that one. Whichever
// routine suspends fills it in, and the RoutineScheduler reads it to decide
// when the routine is due and which coroutine to resume.
#pragma once

#include <coroutine>
#include <cstdint>

namespace siteview::detail {

// Transfer is not a wait: the routine handed control to a nested routine or
// back to its parent, and the scheduler's resume loop runs resumeHandle next.
enum class RoutineWaitKind { NotWaiting, Transfer, NextFrame, Time, Worker };

// Lets the scheduler ask whether a worker's result has arrived, or wait for
// it, without knowing its type.
class WorkerReadiness {
public:
    virtual bool IsReady() const = 0;
    // Blocks until the result is ready or `seconds` have passed; true when ready.
    virtual bool WaitReady(double seconds) const = 0;

protected:
    ~WorkerReadiness() = default;
};

struct RoutineWait {
    RoutineWaitKind kind = RoutineWaitKind::NotWaiting;
    // NextFrame and Time waits are due only in a frame after this one.
    uint64_t suspendedInFrame = 0;
    // Time waits: the engine time at which they are due.
    double dueTime = 0;
    // Worker waits: the awaiter, which lives in the suspended coroutine frame.
    const WorkerReadiness* worker = nullptr;
    // The coroutine to resume: the innermost suspended one, or the target of
    // a transfer.
    std::coroutine_handle<> resumeHandle;
};

}  // namespace siteview::detail
