// MemoryBudget: the decoded memory one import may hold, counted as it grows.
//
// The reader charges the budget for what it decodes or builds — buffers read
// from files or data URIs, decoded pictures, built meshes — before it keeps
// them, where the size is known up front, and releases what it gives back (a
// picture scaled down). A charge that would pass the limit throws
// MemoryBudgetExceeded, which is an ImportError that nothing may downgrade
// to a warning: the whole import fails and keeps nothing. Threads: the image
// decoding and the conversion charge one budget at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "importer/ImportError.h"

namespace siteview {

class MemoryBudgetExceeded : public ImportError {
public:
    using ImportError::ImportError;
};

class MemoryBudget {
public:
    static constexpr uint64_t DEFAULT_BYTES = uint64_t{512} * 1024 * 1024;

    explicit MemoryBudget(uint64_t limitBytes = DEFAULT_BYTES) : limit_(limitBytes) {}

    // Counts bytes, or throws (counting nothing) when they would pass the limit.
    void Charge(uint64_t bytes);
    void Release(uint64_t bytes);

    uint64_t Limit() const { return limit_; }
    uint64_t Used() const { return used_.load(); }
    uint64_t Peak() const { return peak_.load(); }

private:
    uint64_t limit_;
    std::atomic<uint64_t> used_ = 0;
    std::atomic<uint64_t> peak_ = 0;
};

}  // namespace siteview
