// BlockMemory: heap blocks below the mapping threshold, anonymous mappings
// advised for huge pages above it.
#include "importer/BlockMemory.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace siteview {
namespace {

// Below this a mapping's set-up costs more than the faults it saves.
constexpr size_t MAPPING_THRESHOLD = size_t{8} << 20;
constexpr size_t HUGE_PAGE = size_t{2} << 20;

}  // namespace

void BlockRelease::operator()(uint8_t* block) const {
    if (mappedBytes == 0) {
        delete[] block;
    } else {
        ::munmap(block, mappedBytes);
    }
}

Block AllocateBlock(size_t bytes) {
    if (bytes < MAPPING_THRESHOLD) return Block(new uint8_t[bytes], BlockRelease{});
    if (bytes > SIZE_MAX - HUGE_PAGE) throw std::bad_alloc();
    const size_t mapped = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    void* block = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: without huge pages the block works all the same.
    ::madvise(block, mapped, MADV_HUGEPAGE);
#endif
    return Block(static_cast<uint8_t*>(block), BlockRelease{mapped});
}

}  // namespace siteview
