// Worker: running a function on a worker thread, and handing its result to a
// routine.
//
// RunOnWorker starts f on a thread of its own and returns the future of its
// result. A routine waits for that result with
//     T value = co_await WorkerResult(std::move(future));
// which resumes it on the main thread in the first resume step after the
// result is ready, with the value, or with the worker's exception thrown at
// the co_await. WorkerResult accepts any std::future, not only RunOnWorker's.
//
// With g++ 12, make a lambda that captures anything in its own statement, not
// inside the co_await expression: the compiler destroys such a temporary
// twice (see Routine.h).
//     auto load = [path] { return ReadFile(path); };
//     std::string text = co_await WorkerResult(RunOnWorker(load));
//
// Lifetime: a future from RunOnWorker blocks in its destructor until the
// worker has finished. A routine dropped while its worker still runs (owner
// destroyed, scheduler destroyed) therefore makes the main thread wait for
// the worker: keep worker jobs short, or give them a way to stop early. The
// function runs off the main thread and must not touch main-thread state.
#pragma once

#include <future>
#include <type_traits>
#include <utility>

namespace siteview {

template <typename F>
std::future<std::invoke_result_t<std::decay_t<F>>> RunOnWorker(F&& function) {
    return std::async(std::launch::async, std::forward<F>(function));
}

// What a routine awaits to receive a worker's result; it owns the future.
template <typename T>
class WorkerResult {
public:
    explicit WorkerResult(std::future<T> future) : future_(std::move(future)) {}

    std::future<T> TakeFuture() && { return std::move(future_); }

private:
    std::future<T> future_;
};

}  // namespace siteview
