// WorkerPool: one queue under one mutex; idle threads wait on a condition
// variable, and finished tasks are counted under the same mutex.
#include "engine/async/WorkerPool.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace siteview {
namespace {

constexpr size_t MAX_SHARED_THREADS = 8;

}  // namespace

WorkerPool::WorkerPool(size_t threads) {
    const std::lock_guard lock(mutex_);
    for (size_t i = 0; i < std::max<size_t>(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    std::deque<Task> unrun;
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        unrun.swap(queue_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void WorkerPool::Submit(Task task) {
    std::unique_lock lock(mutex_);
    if (stopping_) return;  // the task is destroyed unrun, after the lock is released
    queue_.push_back(std::move(task));
    if (QueuedTaskHasIdleThread()) {
        lock.unlock();
        wake_.notify_one();
        return;
    }
    // A thread the system refuses (a loaded device) leaves the task queued
    // for the next thread that comes free.
    try {
        threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
}

bool WorkerPool::SubmitIfIdle(Task& task) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_ || idle_ <= queue_.size()) return false;
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

size_t WorkerPool::ThreadCount() const {
    const std::lock_guard lock(mutex_);
    return threads_.size();
}

uint64_t WorkerPool::FinishedCount() const {
    const std::lock_guard lock(mutex_);
    return finishedCount_;
}

bool WorkerPool::WaitForFinishedAfter(uint64_t seen, std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(mutex_);
    return finished_.wait_until(lock, deadline, [&] { return finishedCount_ > seen; });
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_SHARED_THREADS));
    return pool;
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (stopping_) return;
        Task task = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        task();
        // The task and what it holds go before the count moves, so a waiter
        // woken by it finds the results complete.
        task = nullptr;
        lock.lock();
        ++finishedCount_;
        finished_.notify_all();
    }
}

}  // namespace siteview
