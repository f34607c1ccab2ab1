// MemoryBudget: a compare-and-swap on the running total, so that concurrent
// charges never pass the limit together.
#include "importer/MemoryBudget.h"

#include <string>

namespace siteview {

void MemoryBudget::Charge(uint64_t bytes) {
    uint64_t used = used_.load();
    uint64_t next = 0;
    do {
        if (bytes > limit_ || used > limit_ - bytes) {
            throw MemoryBudgetExceeded("it needs more than its memory budget of " + std::to_string(limit_) +
                                       " bytes");
        }
        next = used + bytes;
    } while (!used_.compare_exchange_weak(used, next));
    uint64_t peak = peak_.load();
    while (next > peak && !peak_.compare_exchange_weak(peak, next)) {
    }
}

void MemoryBudget::Release(uint64_t bytes) {
    uint64_t used = used_.load();
    while (!used_.compare_exchange_weak(used, used >= bytes ? used - bytes : 0)) {
    }
}

}  // namespace siteview
