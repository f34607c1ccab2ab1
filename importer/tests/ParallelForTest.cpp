// Tests of ParallelFor: every index runs once, and of several failures the
// one of the lowest index is the one rethrown, however many threads run.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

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

}  // namespace
}  // namespace siteview
