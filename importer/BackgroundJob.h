// BackgroundJob: one function run on a thread of the shared worker pool,
// whose result an async routine awaits, and which is stopped and waited for
// when it is dropped.
//
//     BackgroundJob<Result> job(work);
//     Result result = co_await WorkerResult(job.TakeFuture());
//
// Unlike a future from std::async, the future handed out does not block when
// it is destroyed. The job itself does: its destructor raises the job's
// cancel flag, which the work is expected to poll (loaders check it between
// chunks and while waiting on the network), and then waits until the work
// has returned. Work that has not started by then never starts. A routine
// dropped while it waits (its owner destroyed) thus destroys the future first
// and then the job, and the main thread waits only as long as the work takes
// to notice. The work runs off the main thread and must not touch
// main-thread state.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/async/WorkerPool.h"

namespace siteview {

template <typename T>
class BackgroundJob {
public:
    using Work = std::function<T(const std::shared_ptr<const std::atomic<bool>>& cancel)>;

    explicit BackgroundJob(Work work, WorkerPool& pool = WorkerPool::Shared())
        : cancel_(std::make_shared<std::atomic<bool>>(false)), progress_(std::make_shared<Progress>()) {
        auto promise = std::make_shared<std::promise<T>>();
        future_ = promise->get_future();
        pool.Submit([work = std::move(work), cancel = cancel_, progress = progress_, promise] {
            if (!progress->Begin()) return;
            try {
                promise->set_value(work(cancel));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
            progress->End();
        });
    }

    ~BackgroundJob() {
        Cancel();
        progress_->StopOrWait();
    }

    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // The result, once; later calls give a future without a state.
    std::future<T> TakeFuture() { return std::move(future_); }
    void Cancel() { cancel_->store(true, std::memory_order_relaxed); }
    std::shared_ptr<std::atomic<bool>> CancelFlag() const { return cancel_; }

private:
    // Where the work stands, shared by the job and the pool's task.
    class Progress {
    public:
        // False when the job was dropped before the work started.
        bool Begin() {
            const std::lock_guard lock(mutex_);
            if (stage_ != Stage::Queued) return false;
            stage_ = Stage::Running;
            return true;
        }
        void End() {
            {
                const std::lock_guard lock(mutex_);
                stage_ = Stage::Over;
            }
            changed_.notify_all();
        }
        void StopOrWait() {
            std::unique_lock lock(mutex_);
            if (stage_ == Stage::Queued) stage_ = Stage::Over;
            changed_.wait(lock, [this] { return stage_ == Stage::Over; });
        }

    private:
        enum class Stage { Queued, Running, Over };
        std::mutex mutex_;
        std::condition_variable changed_;
        Stage stage_ = Stage::Queued;
    };

    std::shared_ptr<std::atomic<bool>> cancel_;
    std::shared_ptr<Progress> progress_;
    std::future<T> future_;
};

}  // namespace siteview
