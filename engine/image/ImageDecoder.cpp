// ImageDecoder: PNG through libspng and JPEG through libjpeg-turbo, with the
// picture size checked against the limits straight after the header.
#include "engine/image/ImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <memory>
#include <new>

#include <jpeglib.h>
#include <spng.h>

namespace siteview {
namespace {

// One ancillary chunk (text, colour profile), and all that spng keeps of
// them together, may take this much, inflated; image data is not counted (it
// is bounded by the size limits).
constexpr size_t PNG_CHUNK_LIMIT = size_t{16} << 20;
// A progressive JPEG with more scans than this is refused: each scan costs a
// pass over the whole picture, so a file of thousands of tiny scans would
// keep the decoder busy for minutes.
constexpr int JPEG_SCAN_LIMIT = 256;
// Memory that libjpeg may use for whole-picture buffers (progressive files).
constexpr long JPEG_MEMORY_LIMIT = long{1} << 30;

bool FitsLimits(uint64_t width, uint64_t height, const ImageLimits& limits) {
    if (limits.maxWidth < 1 || limits.maxHeight < 1) return false;
    return width >= 1 && height >= 1 && width <= static_cast<uint64_t>(limits.maxWidth) &&
           height <= static_cast<uint64_t>(limits.maxHeight);
}

DecodedImage Failure(ImageError error) {
    DecodedImage failed;
    failed.error = error;
    return failed;
}

// PNG integers are big-endian.
uint32_t ReadBigEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

// Walks the chunks from the signature on, by their lengths, to the IEND
// chunk: it must be there whole (empty, so its checksum is always the same).
// A length that runs past the data, or no IEND, means the file was cut.
bool HasPngEnd(std::span<const uint8_t> encoded) {
    static constexpr uint8_t PNG_END[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // Length, type and checksum around each chunk's data.
    constexpr size_t FRAMING = 12;
    size_t at = 8;
    while (encoded.size() - at >= FRAMING) {
        const uint8_t* chunk = encoded.data() + at;
        if (std::equal(std::begin(PNG_END), std::end(PNG_END), chunk)) return true;
        const size_t length = ReadBigEndian(chunk);
        if (length > encoded.size() - at - FRAMING) return false;
        at += FRAMING + length;
    }
    return false;
}

struct PngContextDeleter {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

// Decodes every row into rgba, row r of the file at row rows - 1 - r. An
// interlaced picture delivers each row once per pass, each time with the
// pixels of that pass in their places.
bool DecodePngRowsBottomUp(spng_ctx* png, size_t rows, size_t rowBytes, uint8_t* rgba) {
    if (spng_decode_image(png, nullptr, 0, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0) {
        return false;
    }
    int status = 0;
    do {
        spng_row_info row{};
        if (spng_get_row_info(png, &row) != 0 || row.row_num >= rows) return false;
        status = spng_decode_row(png, rgba + (rows - 1 - row.row_num) * rowBytes, rowBytes);
    } while (status == 0);
    return status == SPNG_EOI;
}

// libjpeg's error manager, extended with the jump target that replaces its
// default exit() on fatal errors.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegFatal(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Warnings (level -1) mean corrupt or missing data: treated as fatal. Trace
// messages are dropped; nothing is printed.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0) JpegFatal(info);
}

void JpegProgress(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > JPEG_SCAN_LIMIT) {
        JpegFatal(info);
    }
}

// All of JPEG decoding that libjpeg may jump out of, from creating the
// decompressor on. Every object with a destructor (the output included)
// lives in the caller, so the jump skips no destructor, and the caller
// destroys the decompressor whichever way this ends.
ImageError DecodeJpegInto(jpeg_decompress_struct* info, JpegErrors* errors, jpeg_progress_mgr* progress,
                          std::span<const uint8_t> encoded, const ImageLimits& limits, DecodedImage* out) {
    if (setjmp(errors->jump) != 0) return ImageError::Corrupt;
    jpeg_create_decompress(info);
    info->progress = progress;
    info->mem->max_memory_to_use = JPEG_MEMORY_LIMIT;
    jpeg_mem_src(info, encoded.data(), static_cast<unsigned long>(encoded.size()));
    jpeg_read_header(info, TRUE);
    if (!FitsLimits(info->image_width, info->image_height, limits)) return ImageError::TooLarge;
    info->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(info);
    if (info->output_components != 4 || !FitsLimits(info->output_width, info->output_height, limits)) {
        return ImageError::Corrupt;
    }
    const size_t rowBytes = static_cast<size_t>(info->output_width) * 4;
    const size_t rows = info->output_height;
    try {
        out->rgba.resize(rowBytes * rows);
    } catch (const std::bad_alloc&) {
        return ImageError::OutOfMemory;
    }
    while (info->output_scanline < info->output_height) {
        // Written bottom row first so row 0 ends up at the bottom.
        JSAMPROW row = out->rgba.data() + (rows - 1 - info->output_scanline) * rowBytes;
        if (jpeg_read_scanlines(info, &row, 1) != 1) return ImageError::Corrupt;
    }
    jpeg_finish_decompress(info);
    out->width = static_cast<int>(info->output_width);
    out->height = static_cast<int>(info->output_height);
    return ImageError::None;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const uint8_t> encoded) {
    static constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (encoded.size() >= 8 && std::equal(encoded.begin(), encoded.begin() + 8, PNG_SIGNATURE)) {
        return ImageFormat::Png;
    }
    if (encoded.size() >= 3 && encoded[0] == 0xFF && encoded[1] == 0xD8 && encoded[2] == 0xFF) {
        return ImageFormat::Jpeg;
    }
    return ImageFormat::Unknown;
}

DecodedImage DecodeImage(std::span<const uint8_t> encoded, const ImageLimits& limits) {
    switch (DetectImageFormat(encoded)) {
        case ImageFormat::Png: return DecodePng(encoded, limits);
        case ImageFormat::Jpeg: return DecodeJpeg(encoded, limits);
        case ImageFormat::Unknown: break;
    }
    return Failure(ImageError::UnknownFormat);
}

DecodedImage DecodePng(std::span<const uint8_t> encoded, const ImageLimits& limits) {
    if (DetectImageFormat(encoded) != ImageFormat::Png) return Failure(ImageError::UnknownFormat);
    std::unique_ptr<spng_ctx, PngContextDeleter> context(spng_ctx_new(0));
    if (!context) return Failure(ImageError::OutOfMemory);
    spng_ctx* png = context.get();
    if (spng_set_png_buffer(png, encoded.data(), encoded.size()) != 0 ||
        spng_set_chunk_limits(png, PNG_CHUNK_LIMIT, PNG_CHUNK_LIMIT) != 0) {
        return Failure(ImageError::Corrupt);
    }
    spng_ihdr header{};
    if (spng_get_ihdr(png, &header) != 0) return Failure(ImageError::Corrupt);
    if (!FitsLimits(header.width, header.height, limits)) return Failure(ImageError::TooLarge);

    size_t byteCount = 0;
    if (spng_decoded_image_size(png, SPNG_FMT_RGBA8, &byteCount) != 0) return Failure(ImageError::Corrupt);
    const size_t rowBytes = static_cast<size_t>(header.width) * 4;
    if (byteCount != rowBytes * header.height) return Failure(ImageError::Corrupt);

    DecodedImage image;
    try {
        image.rgba.resize(byteCount);
    } catch (const std::bad_alloc&) {
        return Failure(ImageError::OutOfMemory);
    }
    // Rows come top first and each goes straight to its place from the
    // bottom, so the picture needs no flip afterwards. The image data can end
    // before its chunk does: reading on to IEND also checks the last
    // checksums, and the complete IEND chunk must be there, so a cut file is
    // refused wherever it was cut.
    if (!DecodePngRowsBottomUp(png, header.height, rowBytes, image.rgba.data()) || spng_decode_chunks(png) != 0 ||
        !HasPngEnd(encoded)) {
        return Failure(ImageError::Corrupt);
    }
    image.width = static_cast<int>(header.width);
    image.height = static_cast<int>(header.height);
    return image;
}

DecodedImage DecodeJpeg(std::span<const uint8_t> encoded, const ImageLimits& limits) {
    if (DetectImageFormat(encoded) != ImageFormat::Jpeg) return Failure(ImageError::UnknownFormat);
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFatal;
    errors.manager.emit_message = JpegMessage;
    jpeg_progress_mgr progress{};
    progress.progress_monitor = JpegProgress;

    DecodedImage image;
    const ImageError error = DecodeJpegInto(&info, &errors, &progress, encoded, limits, &image);
    jpeg_destroy_decompress(&info);
    if (error != ImageError::None) return Failure(error);
    return image;
}

}  // namespace siteview
