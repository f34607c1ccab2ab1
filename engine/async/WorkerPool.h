// WorkerPool: threads kept alive between jobs, so that handing work off the
// main thread costs a wake-up rather than a thread's start.
//
// Tasks start in the order they were submitted. Submit never leaves a task
// waiting behind busy ones: when no thread is idle it starts one more, which
// then stays in the pool (a job that blocks, on the network say, never holds
// up the next). SubmitWhenFree is for optional help (the extra hands of a
// parallel loop): the task waits for a thread to come free, and the pool
// never grows for it. A thread that runs out of tasks keeps looking for a new
// one for a fraction of a millisecond before it sleeps, so a burst of tasks
// does not pay a wake-up each.
//
// Shutdown: the destructor lets running tasks finish, destroys queued tasks
// without running them (a promise inside one reports a broken promise), and
// joins every thread. Tasks must not throw; a task submitted during shutdown
// is destroyed unrun.
//
// Shared() is the process's pool, made at first use with as many threads
// as there are cores (at most eight); tests make pools of their own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace siteview {

class WorkerPool {
public:
    using Task = std::function<void()>;

    // Starts `threads` threads (at least one).
    explicit WorkerPool(size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(Task task);
    // Queues the task for the first thread that is or comes free, without
    // adding one: for optional help, which may come late or, after shutdown
    // has begun, never.
    void SubmitWhenFree(Task task);

    size_t ThreadCount() const;

    static WorkerPool& Shared();

private:
    void Work();
    // With the lock held: whether a waiting thread will take the task queued last.
    bool QueuedTaskHasIdleThread() const { return idle_ >= queue_.size(); }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> queue_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;      // threads waiting for a task
    size_t spinning_ = 0;  // those of them still looking, not yet asleep
    // The queue's length, for spinning threads to watch without the lock.
    std::atomic<size_t> queued_ = 0;
    bool stopping_ = false;
};

}  // namespace siteview
