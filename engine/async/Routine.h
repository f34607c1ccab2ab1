// Routine: the coroutine type of the engine's async routines, and what a
// routine can wait for.
//
// A routine is a function returning Routine (or RoutineOf<T>) that uses
// co_await. Calling it runs nothing yet: the returned object holds the
// suspended coroutine frame. A RoutineScheduler's Start runs it until its
// first suspension and keeps it while it waits; the scheduler resumes it on
// the main thread. Inside a routine only these can be awaited, and anything
// else does not compile, so a routine never suspends on something the
// scheduler would not resume:
//     co_await NextFrame{};                 the next frame's resume step
//     co_await WaitSeconds{1.5};            engine time moved on by 1.5 s
//     T v = co_await WorkerResult(future);  a worker's result (Worker.h)
//     T v = co_await Child(...);            a nested RoutineOf<T>
// A nested routine runs at once until it suspends; the parent continues when
// it finishes, receiving its value or its exception at the co_await.
//
// g++ 12 destroys twice an aggregate temporary (a braced or parenthesised
// struct with members that have destructors, or a lambda with captures) made
// inside a co_await expression. Make such objects in a statement of their
// own before the co_await; trivial ones such as WaitSeconds{1.5} are safe.
//
// A routine never resumes another directly. Handing control to a nested
// routine, and back to its parent when it finishes, is a transfer that the
// scheduler's resume loop carries out, so the stack stays flat however deep
// routines nest. (Returning the next coroutine from await_suspend would rely
// on the compiler turning the transfer into a tail call, which g++ does not do
// under AddressSanitizer.)
//
// Ownership: the Routine object owns the coroutine frame until it is handed
// to the scheduler (Start) or to the parent that awaits it. A parent's frame
// owns the children it is waiting on, so destroying a routine destroys its
// whole chain of nested routines. Routine is RoutineOf<void>, the only kind
// that can be started; RoutineOf<T> with a value is for nesting.
#pragma once

#include <cassert>
#include <chrono>
#include <coroutine>
#include <exception>
#include <future>
#include <optional>
#include <utility>

#include "engine/async/RoutineWait.h"
#include "engine/async/Worker.h"

namespace siteview {

class RoutineScheduler;

struct NextFrame {};

// A negative or NaN number of seconds counts as 0, which waits like
// NextFrame; an infinite one waits until the routine is dropped.
struct WaitSeconds {
    double seconds = 0;
};

template <typename T>
class RoutineOf;
using Routine = RoutineOf<void>;

namespace detail {

class RoutinePromiseBase;

// Waits for a frame, and optionally for the engine clock.
class ClockAwaiter {
public:
    ClockAwaiter(RoutinePromiseBase& promise, RoutineWaitKind kind, double seconds)
        : promise_(promise), kind_(kind), seconds_(seconds) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const noexcept;
    void await_resume() const noexcept {}

private:
    RoutinePromiseBase& promise_;
    RoutineWaitKind kind_;
    double seconds_;
};

template <typename T>
class WorkerAwaiter final : public WorkerReadiness {
public:
    WorkerAwaiter(RoutinePromiseBase& promise, std::future<T> future)
        : promise_(promise), future_(std::move(future)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const noexcept;
    T await_resume() {
        if (!future_.valid()) throw std::future_error(std::future_errc::no_state);
        return future_.get();
    }

    // A future without a shared state counts as ready so that the routine
    // resumes and receives the error; a deferred one is ready to run.
    bool IsReady() const override { return WaitReady(0); }
    bool WaitReady(double seconds) const override {
        return !future_.valid() ||
               future_.wait_for(std::chrono::duration<double>(seconds)) != std::future_status::timeout;
    }

private:
    RoutinePromiseBase& promise_;
    std::future<T> future_;
};

template <typename T>
class NestedAwaiter;

// Hands control back to the routine that awaited this one; the outermost
// routine just stops, and the scheduler sees that it is done.
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <typename Promise>
    void await_suspend(std::coroutine_handle<Promise> handle) const noexcept {
        handle.promise().ReturnToParent();
    }
    void await_resume() const noexcept {}
};

class RoutinePromiseBase {
public:
    RoutinePromiseBase() = default;
    RoutinePromiseBase(const RoutinePromiseBase&) = delete;
    RoutinePromiseBase& operator=(const RoutinePromiseBase&) = delete;

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { failure_ = std::current_exception(); }

    ClockAwaiter await_transform(NextFrame) { return {*this, RoutineWaitKind::NextFrame, 0}; }
    ClockAwaiter await_transform(WaitSeconds wait) {
        if (!(wait.seconds > 0)) return {*this, RoutineWaitKind::NextFrame, 0};
        return {*this, RoutineWaitKind::Time, wait.seconds};
    }
    template <typename T>
    WorkerAwaiter<T> await_transform(WorkerResult<T> result) {
        return {*this, std::move(result).TakeFuture()};
    }
    template <typename T>
    NestedAwaiter<T> await_transform(RoutineOf<T> child);

    // The outermost routine: it records its waits in its own RoutineWait,
    // and its first run is a transfer to itself.
    void BindToScheduler(RoutineScheduler& scheduler, std::coroutine_handle<> self) noexcept {
        scheduler_ = &scheduler;
        wait_ = &ownWait_;
        TransferTo(self);
    }
    // A nested routine: it records its waits in the outermost routine's, and
    // it returns to parentHandle when it finishes.
    void BindAsChildOf(const RoutinePromiseBase& parent, std::coroutine_handle<> parentHandle) noexcept {
        scheduler_ = parent.scheduler_;
        wait_ = parent.wait_;
        continuation_ = parentHandle;
    }

    RoutineWait& Wait() { return *wait_; }
    const RoutineWait& Wait() const { return *wait_; }
    const std::exception_ptr& Failure() const { return failure_; }

    void TransferTo(std::coroutine_handle<> next) noexcept {
        *wait_ = {};
        wait_->kind = RoutineWaitKind::Transfer;
        wait_->resumeHandle = next;
    }
    void ReturnToParent() noexcept {
        if (continuation_) TransferTo(continuation_);
    }
    void WaitForClock(RoutineWaitKind kind, double seconds, std::coroutine_handle<> handle) noexcept;
    void WaitForWorker(const WorkerReadiness& worker, std::coroutine_handle<> handle) noexcept;

private:
    RoutineScheduler* scheduler_ = nullptr;
    RoutineWait ownWait_;
    RoutineWait* wait_ = &ownWait_;
    std::coroutine_handle<> continuation_;
    std::exception_ptr failure_;
};

template <typename T>
class RoutineResult {
public:
    void return_value(T value) { value_.emplace(std::move(value)); }
    T TakeValue() {
        assert(value_ && "a routine returning a value must end with co_return");
        return std::move(*value_);
    }

private:
    std::optional<T> value_;
};

template <>
class RoutineResult<void> {
public:
    void return_void() const noexcept {}
    void TakeValue() const noexcept {}
};

inline void ClockAwaiter::await_suspend(std::coroutine_handle<> handle) const noexcept {
    promise_.WaitForClock(kind_, seconds_, handle);
}

template <typename T>
void WorkerAwaiter<T>::await_suspend(std::coroutine_handle<> handle) const noexcept {
    promise_.WaitForWorker(*this, handle);
}

}  // namespace detail

template <typename T>
class [[nodiscard]] RoutineOf {
public:
    class promise_type : public detail::RoutinePromiseBase, public detail::RoutineResult<T> {
    public:
        RoutineOf get_return_object() noexcept {
            return RoutineOf(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };

    RoutineOf(RoutineOf&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    RoutineOf& operator=(RoutineOf&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~RoutineOf() {
        if (handle_) handle_.destroy();
    }

private:
    friend class RoutineScheduler;
    friend class detail::NestedAwaiter<T>;

    explicit RoutineOf(std::coroutine_handle<promise_type> handle) : handle_(handle) {}

    std::coroutine_handle<promise_type> handle_;
};

namespace detail {

// Owns the child while the parent waits on it, so the child's frame lives
// exactly as long as the co_await.
template <typename T>
class NestedAwaiter {
public:
    NestedAwaiter(const RoutinePromiseBase& parent, RoutineOf<T> child) : parent_(parent), child_(std::move(child)) {
        assert(child_.handle_ && "co_await needs a routine that has not been started or awaited");
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> parentHandle) const noexcept {
        auto& child = child_.handle_.promise();
        child.BindAsChildOf(parent_, parentHandle);
        child.TransferTo(child_.handle_);
    }
    T await_resume() {
        auto& promise = child_.handle_.promise();
        if (promise.Failure()) std::rethrow_exception(promise.Failure());
        return promise.TakeValue();
    }

private:
    const RoutinePromiseBase& parent_;
    RoutineOf<T> child_;
};

template <typename T>
NestedAwaiter<T> RoutinePromiseBase::await_transform(RoutineOf<T> child) {
    return {*this, std::move(child)};
}

}  // namespace detail
}  // namespace siteview
