// Tests of ParallelFor: every index runs once, and of several failures the
// one of the lowest index is the one rethrown, however many threads run; and
// a loop started beside a long one gets the pool's help before that ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/async/WorkerPool.h"
#include "importer/ParallelFor.h"

namespace siteview {
namespace {

TEST(ParallelForTest, RunsEveryIndexOnceAndRethrowsTheFirstFailureInIndexOrder) {
    for (const size_t threads : {size_t{1}, size_t{2}, size_t{8}}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(1000);
        ParallelFor(runs.size(), threads, [&](size_t i) { ++runs[i]; });
        for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);

        std::vector<std::atomic<int>> reached(1000);
        try {
            ParallelFor(reached.size(), threads, [&](size_t i) {
                ++reached[i];
                if (i == 900 || i == 371) throw std::runtime_error(std::to_string(i));
            });
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), "371");
        }
        for (size_t i = 0; i <= 371; ++i) EXPECT_EQ(reached[i].load(), 1) << i;
    }
}

TEST(ParallelForTest, LoopsSideBySideShareThePoolsThreads) {
    using namespace std::chrono_literals;
    if (WorkerPool::Shared().ThreadCount() < 3) GTEST_SKIP() << "the pool has too few threads to share";
    // A long loop of short jobs that keeps going until the second is done.
    std::atomic<bool> secondDone = false;
    std::thread first([&] {
        ParallelFor(20000, 8, [&](size_t) {
            if (!secondDone) std::this_thread::sleep_for(20us);
        });
    });
    std::this_thread::sleep_for(5ms);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    ParallelFor(32, 8, [&](size_t) {
        {
            const std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        }
        std::this_thread::sleep_for(3ms);
    });
    secondDone = true;
    first.join();
    // The caller, the pool thread the first loop left free, and more as the
    // first loop's helpers give up their turns.
    EXPECT_GE(threads.size(), 3u);
}

}  // namespace
}  // namespace siteview
