// SpinWait: waiting a short while for a condition without sleeping, for the
// cases where waking a sleeping thread would cost more than the wait.
#pragma once

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace siteview {

// A hint to the processor that this thread is spinning.
inline void SpinPause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

// Spins while keepWaiting() holds, for at most `seconds`; true when it
// stopped holding.
template <typename Condition>
bool SpinWhile(Condition&& keepWaiting, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (keepWaiting()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        for (int i = 0; i < 16; ++i) SpinPause();
    }
    return true;
}

}  // namespace siteview
