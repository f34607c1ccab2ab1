// BackgroundJobTest: a job delivers its work's result or failure, and
// dropping a job cancels its work and waits until the work has returned.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "importer/BackgroundJob.h"

namespace siteview {
namespace {

using namespace std::chrono_literals;
using Cancel = std::shared_ptr<const std::atomic<bool>>;

TEST(BackgroundJobTest, DeliversTheResultOrTheFailureOffTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    BackgroundJob<std::thread::id> job([](const Cancel&) { return std::this_thread::get_id(); });
    EXPECT_NE(job.TakeFuture().get(), caller);

    BackgroundJob<int> failing([](const Cancel&) -> int { throw std::runtime_error("disk gone"); });
    EXPECT_THROW(failing.TakeFuture().get(), std::runtime_error);
}

TEST(BackgroundJobTest, DroppingAJobCancelsItsWorkAndWaitsForItToReturn) {
    std::atomic<bool> started = false;
    std::atomic<bool> returned = false;
    {
        BackgroundJob<int> job([&](const Cancel& cancel) {
            started = true;
            while (!cancel->load()) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(5ms);  // noticing takes a while
            returned = true;
            return 0;
        });
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!started && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_TRUE(started);
        EXPECT_FALSE(returned);
    }
    EXPECT_TRUE(returned);
}

}  // namespace
}  // namespace siteview
