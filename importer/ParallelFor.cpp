// ParallelFor: an atomic counter handing out runs of indices to the caller
// and to threads of the shared worker pool as they come free, one run per
// turn at a pool thread, with the failed index kept as the lowest seen.
#include "importer/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/async/WorkerPool.h"

namespace siteview {
namespace {

constexpr size_t MAX_READER_THREADS = 8;
// How many runs of indices each thread takes on average: enough to even out
// jobs of unequal cost.
constexpr size_t RUNS_PER_THREAD = 16;

// The loop's shared state. A helper the pool starts only after the loop has
// ended finds it closed and leaves at once; the loop waits for the helpers
// that did join in, so the job is never used after ParallelFor returns.
struct Loop {
    Loop(size_t count, size_t run, const std::function<void(size_t)>& job)
        : count(count), run(run), job(job), failedAt(count) {}

    const size_t count;
    const size_t run;
    const std::function<void(size_t)>& job;
    std::atomic<size_t> next = 0;
    std::atomic<size_t> failedAt;
    std::exception_ptr failure;  // guarded by mutex
    std::mutex mutex;
    std::condition_variable helperLeft;
    size_t helpersIn = 0;
    bool closed = false;

    // Takes one run of indices; false once there are none left to start.
    bool WorkOneRun() {
        const size_t start = next.fetch_add(run);
        if (start >= count || start >= failedAt) return false;
        for (size_t index = start; index < std::min(start + run, count) && index < failedAt; ++index) {
            try {
                job(index);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (index < failedAt) {
                    failedAt = index;
                    failure = std::current_exception();
                }
            }
        }
        return true;
    }

    void Work() {
        while (WorkOneRun()) {
        }
    }

    bool Exhausted() const { return next.load() >= count || next.load() >= failedAt.load(); }

    // One run, then back to the end of the pool's queue, so that loops
    // running side by side (meshes and pictures) take turns at the threads
    // rather than the first to ask keeping them all to its end.
    static void Help(const std::shared_ptr<Loop>& loop) {
        {
            const std::lock_guard lock(loop->mutex);
            if (loop->closed) return;
            ++loop->helpersIn;
        }
        const bool more = loop->WorkOneRun() && !loop->Exhausted();
        {
            const std::lock_guard lock(loop->mutex);
            --loop->helpersIn;
        }
        loop->helperLeft.notify_all();
        if (more) WorkerPool::Shared().SubmitWhenFree([loop] { Help(loop); });
    }

    void CloseAndWait() {
        std::unique_lock lock(mutex);
        closed = true;
        helperLeft.wait(lock, [this] { return helpersIn == 0; });
    }
};

}  // namespace

size_t ReaderThreadCount() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_READER_THREADS);
}

void ParallelFor(size_t count, size_t threads, const std::function<void(size_t)>& job) {
    // Indices go out in runs, so that many small jobs do not all meet at the counter.
    const size_t run = std::max<size_t>(1, count / (std::max<size_t>(threads, 1) * RUNS_PER_THREAD));
    const auto loop = std::make_shared<Loop>(count, run, job);
    const size_t helperCount = std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
    // Helpers join as pool threads come free, a run at a time; one that
    // comes after the loop has ended leaves at once.
    WorkerPool& pool = WorkerPool::Shared();
    for (size_t i = 0; i < helperCount; ++i) pool.SubmitWhenFree([loop] { Loop::Help(loop); });
    loop->Work();
    loop->CloseAndWait();
    // Taken out of the loop's state, which a late helper may be the one to free.
    const std::exception_ptr failure = std::exchange(loop->failure, nullptr);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace siteview
