// LoadedBytes: the bytes one read brought, owned and never copied again.
//
// A loader that knows the size up front allocates the block uninitialised
// (with room past the end, so that a parser that reads ahead in blocks may
// parse it in place) and reads straight into it; one that gathered its bytes
// in a vector hands that vector over as it is. Either way the holder sees one contiguous,
// read-only span. Move-only: the bytes have a single owner.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "importer/BlockMemory.h"

namespace siteview {

class LoadedBytes {
public:
    LoadedBytes() = default;
    // Adopts the vector's bytes.
    LoadedBytes(std::vector<uint8_t> bytes)  // NOLINT: implicit, so loaders may return a vector
        : vector_(std::move(bytes)), data_(vector_.data()), size_(vector_.size()) {}

    // size bytes whose contents are left to the caller to write, followed by
    // `padding` zero bytes that may be read but are not part of the bytes.
    static LoadedBytes Uninitialised(size_t size, size_t padding = 0) {
        LoadedBytes bytes;
        bytes.block_ = AllocateBlock(size + padding);
        bytes.data_ = bytes.block_.get();
        bytes.size_ = size;
        bytes.allocated_ = size + padding;
        std::fill_n(bytes.block_.get() + size, padding, uint8_t{0});
        return bytes;
    }

    LoadedBytes(LoadedBytes&& other) noexcept { *this = std::move(other); }
    LoadedBytes& operator=(LoadedBytes&& other) noexcept {
        vector_ = std::move(other.vector_);
        block_ = std::move(other.block_);
        data_ = block_ ? block_.get() : vector_.data();
        size_ = other.size_;
        allocated_ = other.allocated_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.allocated_ = 0;
        return *this;
    }
    LoadedBytes(const LoadedBytes&) = delete;
    LoadedBytes& operator=(const LoadedBytes&) = delete;

    const uint8_t* data() const { return data_; }
    uint8_t* data() { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::span<const uint8_t> Span() const { return {data_, size_}; }
    // The bytes past the end that may be read.
    size_t Padding() const { return block_ ? allocated_ - size_ : 0; }

    // Keeps only the first size bytes (a file that shrank while read); the
    // rest, never written, is zeroed like the padding.
    void Truncate(size_t size) {
        if (size >= size_) return;
        std::fill(data_ + size, data_ + size_, uint8_t{0});
        size_ = size;
    }

private:
    std::vector<uint8_t> vector_;
    Block block_;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t allocated_ = 0;  // of the block
};

}  // namespace siteview
