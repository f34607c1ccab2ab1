// DownloadBody: chunked growth under the cap.
#include "importer/DownloadBody.h"

#include <algorithm>

namespace siteview {

// Received bytes collect in a list of chunks of which only the last has room. Expect matters only
// before the first Append, when it reserves the whole body as one chunk; Append fills the last
// chunk and opens another when it is full, and Take empties the object.
void DownloadBody::Expect(uint64_t announcedBytes) {
    if (size_ > 0 || !chunks_.empty() || announcedBytes == 0 || announcedBytes > maxBytes_) return;
    AddChunk(announcedBytes);
}

bool DownloadBody::Append(const char* data, size_t size) {
    // size_ never passes maxBytes_, so the subtraction cannot wrap, whereas adding size to size_
    // might.
    if (size > maxBytes_ - size_) return false;
    while (size > 0) {
        if (chunks_.empty() || chunks_.back().size() == chunks_.back().capacity()) {
            AddChunk(std::min<uint64_t>(CHUNK_BYTES, maxBytes_ - size_));
        }
        std::vector<uint8_t>& chunk = chunks_.back();
        // Staying within the capacity keeps insert from reallocating the chunk.
        const size_t taken = std::min(size, chunk.capacity() - chunk.size());
        chunk.insert(chunk.end(), data, data + taken);
        data += taken;
        size -= taken;
        size_ += taken;
    }
    return true;
}

std::vector<uint8_t> DownloadBody::Take() {
    std::vector<uint8_t> joined;
    if (chunks_.size() == 1) {
        joined = std::move(chunks_.front());
    } else if (!chunks_.empty()) {
        joined.reserve(size_);
        for (std::vector<uint8_t>& chunk : chunks_) {
            joined.insert(joined.end(), chunk.begin(), chunk.end());
            // The swap frees each chunk as soon as it is copied; clear() would keep its storage.
            std::vector<uint8_t>().swap(chunk);
        }
    }
    chunks_.clear();
    size_ = 0;
    heldBytes_ = 0;
    return joined;
}

void DownloadBody::AddChunk(uint64_t capacity) {
    chunks_.emplace_back().reserve(capacity);
    heldBytes_ += chunks_.back().capacity();
    peakHeldBytes_ = std::max(peakHeldBytes_, heldBytes_);
}

}  // namespace siteview
