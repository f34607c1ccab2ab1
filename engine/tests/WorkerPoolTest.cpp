// WorkerPoolTest: growing for tasks that would otherwise wait, optional help
// that waits for a free thread, and shutdown waiting for running tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "engine/async/WorkerPool.h"

namespace siteview {
namespace {

using namespace std::chrono_literals;

// A task that holds its thread until released.
class Gate {
public:
    WorkerPool::Task Hold() {
        return [this] {
            entered_.fetch_add(1);
            opened_.wait();
        };
    }
    void Open() { open_.set_value(); }
    int Entered() const { return entered_.load(); }
    bool WaitEntered(int count) const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (entered_.load() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return entered_.load() >= count;
    }

private:
    std::promise<void> open_;
    std::shared_future<void> opened_ = open_.get_future().share();
    std::atomic<int> entered_ = 0;
};

bool WaitFor(const std::atomic<int>& value, int expected) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (value.load() < expected && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return value.load() >= expected;
}

TEST(WorkerPoolTest, OptionalHelpWaitsForAThreadToComeFreeAndNeverGrowsThePool) {
    Gate gate;
    WorkerPool pool(1);
    std::atomic<int> helped = 0;
    // Occupy every thread the pool has (a Submit that finds none idle adds one).
    int held = 0;
    while (held < static_cast<int>(pool.ThreadCount())) {
        pool.Submit(gate.Hold());
        ASSERT_TRUE(gate.WaitEntered(++held));
    }
    const size_t threads = pool.ThreadCount();
    for (int i = 0; i < 3; ++i) pool.SubmitWhenFree([&] { ++helped; });
    std::this_thread::sleep_for(5ms);
    EXPECT_EQ(helped.load(), 0);
    EXPECT_EQ(pool.ThreadCount(), threads);

    gate.Open();
    EXPECT_TRUE(WaitFor(helped, 3));
    EXPECT_EQ(pool.ThreadCount(), threads);
}

TEST(WorkerPoolTest, SubmitGrowsThePoolRatherThanQueueBehindBusyThreads) {
    Gate gate;
    WorkerPool pool(2);
    for (int i = 0; i < 5; ++i) pool.Submit(gate.Hold());
    // All five run at once: none waits for another to end.
    EXPECT_TRUE(gate.WaitEntered(5));
    EXPECT_GE(pool.ThreadCount(), 5u);
    gate.Open();
}

TEST(WorkerPoolTest, ShutdownWaitsForTheTasksThatAreRunning) {
    std::atomic<int> finished = 0;
    Gate gate;
    {
        WorkerPool pool(3);
        for (int i = 0; i < 3; ++i) {
            pool.Submit([&] {
                gate.Hold()();
                std::this_thread::sleep_for(10ms);
                ++finished;
            });
        }
        ASSERT_TRUE(gate.WaitEntered(3));
        gate.Open();
    }
    EXPECT_EQ(finished.load(), 3);
}

}  // namespace
}  // namespace siteview
