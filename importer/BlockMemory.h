// BlockMemory: the storage behind uninitialised byte blocks (LoadedBytes).
//
// Small blocks come from the heap. Large ones (a model file, a decoded data
// URI) are mapped from the kernel directly and, where the system allows it,
// marked for huge pages, so that writing them the first time costs one page
// fault per 2 MiB rather than one per 4 KiB, and giving them back unmaps them
// at once. Either way the contents start unspecified.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace siteview {

// Gives a block back the way it was obtained.
struct BlockRelease {
    size_t mappedBytes = 0;  // zero for a heap block
    void operator()(uint8_t* block) const;
};

using Block = std::unique_ptr<uint8_t[], BlockRelease>;

// A block of `bytes` bytes; throws std::bad_alloc when there is no memory.
Block AllocateBlock(size_t bytes);

}  // namespace siteview
