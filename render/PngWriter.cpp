// PngWriter: libspng encoding and writing the file.
#include "render/PngWriter.h"

#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/log/Log.h"

namespace siteview {
namespace {

// Turns a picture with its bottom row first into PNG bytes and can store them on disk. Encode
// checks the size against the pixels, flips the rows into a copy and has libspng compress that
// copy in memory. Write runs Encode before it opens the file, so a picture that cannot be encoded
// leaves an existing file as it was. The two deleters free the encoder and close the file on early
// returns.
struct ContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::vector<uint8_t>> PngWriter::Encode(int width, int height, std::span<const uint8_t> rgba) {
    // Compared by division, so no product of the sides can overflow.
    const size_t pixelCount = rgba.size() / 4;
    // The sign tests come first, so the modulo cannot divide by zero. For 2 x 3, 24 bytes are 6
    // pixels: 6 % 2 is 0 and 6 / 2 is 3, which passes.
    if (width <= 0 || height <= 0 || rgba.size() % 4 != 0 || pixelCount % static_cast<size_t>(width) != 0 ||
        pixelCount / static_cast<size_t>(width) != static_cast<size_t>(height)) {
        Log::Error("png: the picture's size does not match its pixels");
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> topFirst(rgba.size());
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        // With height 3, output rows 0, 1 and 2 read source rows 2, 1 and 0.
        const size_t from = (static_cast<size_t>(height) - 1 - row) * rowBytes;
        std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                    topFirst.begin() + static_cast<std::ptrdiff_t>(row * rowBytes));
    }

    std::unique_ptr<spng_ctx, ContextDeleter> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context) {
        Log::Error("png: no encoder");
        return std::nullopt;
    }
    // spng_get_png_buffer below works only with this option, which has to be set before encoding.
    spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(width);
    header.height = static_cast<uint32_t>(height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int error = spng_set_ihdr(context.get(), &header);
    if (error == 0) {
        error = spng_encode_image(context.get(), topFirst.data(), topFirst.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
    }
    size_t size = 0;
    void* encoded = error == 0 ? spng_get_png_buffer(context.get(), &size, &error) : nullptr;
    if (encoded == nullptr) {
        Log::Error(std::string("png: encoding failed: ") + spng_strerror(error));
        return std::nullopt;
    }
    const auto* bytes = static_cast<const uint8_t*>(encoded);
    std::vector<uint8_t> result(bytes, bytes + size);
    // The fetched buffer belongs to the caller, so freeing the context would not release it.
    std::free(encoded);
    return result;
}

bool PngWriter::Write(const std::string& path, int width, int height, std::span<const uint8_t> rgba) {
    const std::optional<std::vector<uint8_t>> encoded = Encode(width, height, rgba);
    if (!encoded) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        Log::Error("png: cannot write " + path);
        return false;
    }
    // A short write still goes on to the close, where release() keeps FileCloser from closing the
    // file twice.
    const bool written = std::fwrite(encoded->data(), 1, encoded->size(), file.get()) == encoded->size();
    // Closing flushes; a failure there is a failed write too.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed) {
        Log::Error("png: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace siteview
