// WorkerPool: one queue under one mutex; idle threads spin on a mirror of
// its length, then wait on a condition variable.
#include "engine/async/WorkerPool.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/async/SpinWait.h"

namespace siteview {
namespace {

constexpr size_t MAX_SHARED_THREADS = 8;
// How long a thread that ran out of tasks looks for a new one before it
// sleeps: waking a sleeping thread costs tens of microseconds, more than
// many of the tasks themselves, and work often comes in bursts.
constexpr double SPIN_SECONDS = 200e-6;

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
    queued_.store(queue_.size(), std::memory_order_relaxed);
    if (QueuedTaskHasIdleThread()) {
        const bool spinnerWillTakeIt = queue_.size() <= spinning_;
        lock.unlock();
        if (!spinnerWillTakeIt) wake_.notify_one();
        return;
    }
    // A thread the system refuses (a loaded device) leaves the task queued
    // for the next thread that comes free.
    try {
        threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
}

void WorkerPool::SubmitWhenFree(Task task) {
    {
        const std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.push_back(std::move(task));
        queued_.store(queue_.size(), std::memory_order_relaxed);
        if (!QueuedTaskHasIdleThread() || queue_.size() <= spinning_) return;
    }
    wake_.notify_one();
}

size_t WorkerPool::ThreadCount() const {
    const std::lock_guard lock(mutex_);
    return threads_.size();
}

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool(std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_SHARED_THREADS));
    return pool;
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!queue_.empty()) {
            Task task = std::move(queue_.front());
            queue_.pop_front();
            queued_.store(queue_.size(), std::memory_order_relaxed);
            lock.unlock();
            task();
            task = nullptr;  // what the task holds goes before the thread looks for more
            lock.lock();
            continue;
        }
        if (stopping_) return;
        ++idle_;
        ++spinning_;
        lock.unlock();
        SpinWhile([this] { return queued_.load(std::memory_order_relaxed) == 0; }, SPIN_SECONDS);
        lock.lock();
        --spinning_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
    }
}

}  // namespace siteview
