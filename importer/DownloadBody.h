// DownloadBody: the bytes of one download as they arrive, held within a cap.
//
// A body whose length the server announced, and that fits the cap, goes into
// one buffer of that size. Any other body grows in chunks, each no larger than
// what is left of the cap, so a growing buffer and its copy never live side by
// side and the memory held while receiving never passes the cap, however much
// a compressed body inflates. Take hands the bytes over as one buffer: a body
// in a single chunk as it is, a chunked one joined once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace siteview {

class DownloadBody {
public:
    static constexpr size_t CHUNK_BYTES = size_t{1} << 20;

    explicit DownloadBody(uint64_t maxBytes) : maxBytes_(maxBytes) {}

    // The length the server announced; ignored once bytes have arrived, or
    // when it does not fit the cap.
    void Expect(uint64_t announcedBytes);
    // Appends the bytes, or returns false and appends nothing when they would
    // take the body past the cap.
    bool Append(const char* data, size_t size);

    uint64_t Size() const { return size_; }
    // The bytes allocated for the body now, and at most so far.
    uint64_t HeldBytes() const { return heldBytes_; }
    uint64_t PeakHeldBytes() const { return peakHeldBytes_; }

    std::vector<uint8_t> Take();

private:
    void AddChunk(uint64_t capacity);

    uint64_t maxBytes_;
    uint64_t size_ = 0;
    uint64_t heldBytes_ = 0;
    uint64_t peakHeldBytes_ = 0;
    std::vector<std::vector<uint8_t>> chunks_;
};

}  // namespace siteview
