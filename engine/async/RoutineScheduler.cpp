// RoutineScheduler: starting, resuming and dropping kept routines.
#include "engine/async/RoutineScheduler.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/async/SpinWait.h"
#include "engine/log/Log.h"

namespace siteview {
namespace {

// The longest WaitForWorkers blocks, whatever it is asked.
constexpr double MAX_WORKER_WAIT_SECONDS = 3600;
// How long it spins before it sleeps: waking a sleeping thread costs tens of
// microseconds, more than many results take to arrive.
constexpr double SPIN_SECONDS = 200e-6;
// While it sleeps on one routine's worker, how often it looks at the others.
constexpr double SLICE_SECONDS = 250e-6;

void LogFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        Log::Error(error.what());
    } catch (...) {
        Log::Error("unknown failure in routine");
    }
}

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    tearingDown_ = true;
    for (KeptRoutine& kept : kept_) {
        if (kept.root) std::exchange(kept.root, {}).destroy();
    }
}

void RoutineScheduler::Start(Routine routine, std::function<bool()> ownerAlive) {
    assert(routine.handle_ && "Start needs a routine that has not been started or awaited");
    const RootHandle root = std::exchange(routine.handle_, {});
    if (tearingDown_) {
        root.destroy();
        return;
    }
    root.promise().BindToScheduler(*this, root);
    kept_.push_back({root, std::move(ownerAlive)});
    Resume(kept_.size() - 1);
    if (activeDepth_ == 0) SweepFinished();
}

void RoutineScheduler::BeginFrame(uint64_t frameIndex, double now) {
    currentFrame_ = frameIndex;
    if (std::isfinite(now)) now_ = now;
}

void RoutineScheduler::ResumeDue() {
    assert(activeDepth_ == 0 && "ResumeDue is not called from inside a routine");
    ++activeDepth_;
    const size_t keptBefore = kept_.size();
    for (size_t index = 0; index < keptBefore; ++index) {
        KeptRoutine& kept = kept_[index];
        if (!kept.root) continue;
        if (kept.ownerAlive && !kept.ownerAlive()) {
            Drop(index);
        } else if (IsDue(kept.root.promise().Wait())) {
            Resume(index);
        }
    }
    --activeDepth_;
    SweepFinished();
}

size_t RoutineScheduler::WaitingCount() const {
    return static_cast<size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const KeptRoutine& kept) { return bool(kept.root); }));
}

bool RoutineScheduler::AllWaitingOnWorkers() const {
    return std::all_of(kept_.begin(), kept_.end(), [](const KeptRoutine& kept) {
        return !kept.root || kept.root.promise().Wait().kind == detail::RoutineWaitKind::Worker;
    });
}

bool RoutineScheduler::WaitForWorkers(double maxSeconds) const {
    const double seconds = std::isfinite(maxSeconds) ? std::clamp(maxSeconds, 0.0, MAX_WORKER_WAIT_SECONDS) : 0.0;
    const auto start = std::chrono::steady_clock::now();
    auto left = [&] { return seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    // Which worker to wait on, or none: nullptr with `ready` when a result
    // is there, nullptr without it when a routine waits on something else.
    bool ready = false;
    auto look = [&]() -> const detail::WorkerReadiness* {
        const detail::WorkerReadiness* first = nullptr;
        for (const KeptRoutine& kept : kept_) {
            if (!kept.root) continue;
            const detail::RoutineWait& wait = kept.root.promise().Wait();
            if (wait.kind != detail::RoutineWaitKind::Worker) return nullptr;
            if (wait.worker->IsReady()) {
                ready = true;
                return nullptr;
            }
            if (!first) first = wait.worker;
        }
        return first;
    };
    const detail::WorkerReadiness* worker = look();
    if (!worker) return ready;
    // Spinning first spares the wake-up of a sleeping thread when the result is close.
    SpinWhile([&] { return (worker = look()) != nullptr; }, std::min(SPIN_SECONDS, seconds));
    // Then sleeping on the first routine's worker, waking now and then for the others.
    while (worker && left() > 0) {
        if (worker->WaitReady(std::min(left(), SLICE_SECONDS))) return true;
        worker = look();
    }
    return ready;
}

bool RoutineScheduler::IsDue(const detail::RoutineWait& wait) const {
    switch (wait.kind) {
        case detail::RoutineWaitKind::NotWaiting:
        case detail::RoutineWaitKind::Transfer: return false;
        case detail::RoutineWaitKind::NextFrame: return currentFrame_ > wait.suspendedInFrame;
        case detail::RoutineWaitKind::Time: return currentFrame_ > wait.suspendedInFrame && now_ >= wait.dueTime;
        case detail::RoutineWaitKind::Worker: return wait.worker->IsReady();
    }
    return false;
}

// Runs the routine until it waits or ends, carrying out its transfers
// between nested routines one after another at this level of the stack.
void RoutineScheduler::Resume(size_t index) {
    const RootHandle root = kept_[index].root;
    detail::RoutineWait& wait = root.promise().Wait();
    ++activeDepth_;
    do {
        const std::coroutine_handle<> next = wait.resumeHandle;
        wait = {};
        next.resume();
    } while (wait.kind == detail::RoutineWaitKind::Transfer);
    --activeDepth_;
    if (!root.done()) {
        assert(wait.kind != detail::RoutineWaitKind::NotWaiting && "a routine suspended without a wait");
        return;
    }
    kept_[index].root = {};
    kept_[index].ownerAlive = nullptr;
    const std::exception_ptr failure = root.promise().Failure();
    root.destroy();
    if (failure) LogFailure(failure);
}

void RoutineScheduler::Drop(size_t index) {
    const RootHandle root = std::exchange(kept_[index].root, {});
    kept_[index].ownerAlive = nullptr;
    root.destroy();
}

void RoutineScheduler::SweepFinished() {
    std::erase_if(kept_, [](const KeptRoutine& kept) { return !kept.root; });
}

}  // namespace siteview
