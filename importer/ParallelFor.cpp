// ParallelFor: an atomic counter handing out runs of indices to std::threads,
// with the failed index kept as the lowest seen.
#include "importer/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace siteview {
namespace {

constexpr size_t MAX_READER_THREADS = 8;
// How many runs of indices each thread takes on average: enough to even out
// jobs of unequal cost.
constexpr size_t RUNS_PER_THREAD = 16;

}  // namespace

size_t ReaderThreadCount() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, MAX_READER_THREADS);
}

void ParallelFor(size_t count, size_t threads, const std::function<void(size_t)>& job) {
    std::atomic<size_t> next = 0;
    std::atomic<size_t> failedAt = count;
    std::mutex failureMutex;
    std::exception_ptr failure;
    // Indices go out in runs, so that many small jobs do not all meet at the counter.
    const size_t run = std::max<size_t>(1, count / (std::max<size_t>(threads, 1) * RUNS_PER_THREAD));
    auto work = [&] {
        for (size_t start = next.fetch_add(run); start < count && start < failedAt; start = next.fetch_add(run)) {
            for (size_t index = start; index < std::min(start + run, count) && index < failedAt; ++index) {
                try {
                    job(index);
                } catch (...) {
                    const std::lock_guard lock(failureMutex);
                    if (index < failedAt) {
                        failedAt = index;
                        failure = std::current_exception();
                    }
                }
            }
        }
    };
    std::vector<std::thread> helpers;
    const size_t helperCount = std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
    helpers.reserve(helperCount);
    // A thread the system refuses (a loaded device) is one helper fewer: the
    // others and this one share its part.
    try {
        for (size_t i = 0; i < helperCount; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace siteview
