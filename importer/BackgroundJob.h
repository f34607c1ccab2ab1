// BackgroundJob: one function run on a thread of its own, whose result an
// async routine awaits, and which is stopped and joined when it is dropped.
//
//     BackgroundJob<Result> job(work);
//     Result result = co_await WorkerResult(job.TakeFuture());
//
// Unlike a future from std::async, the future handed out does not block when
// it is destroyed. The job itself does: its destructor raises the job's
// cancel flag, which the work is expected to poll (loaders check it between
// chunks and while waiting on the network), and then joins the thread. A
// routine dropped while it waits (its owner destroyed) thus destroys the
// future first and then the job, and the main thread waits only as long as
// the work takes to notice. The work runs off the main thread and must not
// touch main-thread state.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

namespace siteview {

template <typename T>
class BackgroundJob {
public:
    using Work = std::function<T(const std::shared_ptr<const std::atomic<bool>>& cancel)>;

    explicit BackgroundJob(Work work) : cancel_(std::make_shared<std::atomic<bool>>(false)) {
        std::promise<T> promise;
        future_ = promise.get_future();
        thread_ = std::thread([work = std::move(work), cancel = cancel_, promise = std::move(promise)]() mutable {
            try {
                promise.set_value(work(cancel));
            } catch (...) {
                promise.set_exception(std::current_exception());
            }
        });
    }

    ~BackgroundJob() {
        Cancel();
        if (thread_.joinable()) thread_.join();
    }

    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // The result, once; later calls give a future without a state.
    std::future<T> TakeFuture() { return std::move(future_); }
    void Cancel() { cancel_->store(true, std::memory_order_relaxed); }
    std::shared_ptr<std::atomic<bool>> CancelFlag() const { return cancel_; }

private:
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::future<T> future_;
    std::thread thread_;
};

}  // namespace siteview
