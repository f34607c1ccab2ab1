// LoadedBytes: the bytes one read brought, owned and never copied again.
//
// A loader that knows the size up front allocates the block uninitialised
// and reads straight into it; one that gathered its bytes in a vector hands
// that vector over as it is. Either way the holder sees one contiguous,
// read-only span. Move-only: the bytes have a single owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace siteview {

class LoadedBytes {
public:
    LoadedBytes() = default;
    // Adopts the vector's bytes.
    LoadedBytes(std::vector<uint8_t> bytes)  // NOLINT: implicit, so loaders may return a vector
        : vector_(std::move(bytes)), data_(vector_.data()), size_(vector_.size()) {}

    // size bytes whose contents are left to the caller to write.
    static LoadedBytes Uninitialised(size_t size) {
        LoadedBytes bytes;
        bytes.block_ = std::make_unique_for_overwrite<uint8_t[]>(size);
        bytes.data_ = bytes.block_.get();
        bytes.size_ = size;
        return bytes;
    }

    LoadedBytes(LoadedBytes&& other) noexcept { *this = std::move(other); }
    LoadedBytes& operator=(LoadedBytes&& other) noexcept {
        vector_ = std::move(other.vector_);
        block_ = std::move(other.block_);
        data_ = block_ ? block_.get() : vector_.data();
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
        return *this;
    }
    LoadedBytes(const LoadedBytes&) = delete;
    LoadedBytes& operator=(const LoadedBytes&) = delete;

    const uint8_t* data() const { return data_; }
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const uint8_t> Span() const { return {data_, size_}; }

    // Keeps only the first size bytes (a file that shrank while read).
    void Truncate(size_t size) {
        if (size < size_) size_ = size;
    }

private:
    std::vector<uint8_t> vector_;
    std::unique_ptr<uint8_t[]> block_;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace siteview
