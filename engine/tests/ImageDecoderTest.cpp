// ImageDecoder and Texture::LoadImage: PNG and JPEG pictures made in the test
// with the codec libraries, row order, size limits decided from the header
// alone, and truncated, corrupt and random data.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <spng.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

#include "engine/graphics/Texture.h"
#include "engine/image/ImageDecoder.h"

// The largest single allocation made through operator new while a test
// watches, to show that refused pictures never get their buffer. All other
// allocations pass straight through to malloc. Every plain and array form is
// replaced, so each new meets its own delete; the aligned forms are left
// alone and pair among themselves.
namespace {
// Atomic because operator new can run on several threads at once. While the flag is false,
// allocations are served but not measured, so test setup and the test framework do not disturb the
// peak.
std::atomic<bool> watchingAllocations{false};
std::atomic<size_t> largestAllocation{0};

// Returns null when malloc fails, which is what the nothrow forms need; the throwing forms go
// through WatchedAllocationOrThrow. Only the requested size is recorded, and it is recorded even
// if malloc then fails.
void* WatchedAllocation(size_t size) noexcept {
    if (watchingAllocations.load(std::memory_order_relaxed)) {
        size_t seen = largestAllocation.load(std::memory_order_relaxed);
        // A failed exchange reloads seen with the current peak, so the loop ends either when this
        // size is stored or when another thread has stored one at least as large. The peak
        // therefore never goes down while watching.
        while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
        }
    }
    // malloc(0) may return null, which would look like a failed allocation, so an empty request
    // takes one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* WatchedAllocationOrThrow(size_t size) {
    if (void* memory = WatchedAllocation(size)) return memory;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(size_t size) { return WatchedAllocationOrThrow(size); }
void* operator new[](size_t size) { return WatchedAllocationOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return WatchedAllocation(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return WatchedAllocation(size); }
// All the delete forms end in free because all the new forms above end in malloc. The sized
// versions ignore the size, as free does not need it.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace siteview {
namespace {

using Bytes = std::vector<uint8_t>;

// Measures the largest operator new request made during its lifetime. The state is global, so only
// one watch can be alive at a time: a second would reset the first one's peak and its destructor
// would stop the measuring. Memory that C code takes directly from malloc is not counted.
class AllocationWatch {
public:
    AllocationWatch() {
        // The peak is cleared before the flag is raised; the other way round, an allocation on
        // another thread between the two steps could be lost.
        largestAllocation = 0;
        watchingAllocations = true;
    }
    ~AllocationWatch() { watchingAllocations = false; }
    size_t Largest() const { return largestAllocation; }
};

// A PNG of the given colour type and 8-bit samples, rows given top first as
// the file stores them; Adam7-interlaced when asked.
Bytes EncodePng(uint32_t width, uint32_t height, uint8_t colorType, const Bytes& samples, bool interlaced = false) {
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    // Has to be set before encoding: it makes the library collect the file in memory, where
    // spng_get_png_buffer can fetch it.
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = width;
    header.height = height;
    header.bit_depth = 8;
    header.color_type = colorType;
    header.interlace_method = interlaced ? SPNG_INTERLACE_ADAM7 : SPNG_INTERLACE_NONE;
    spng_set_ihdr(context, &header);
    Bytes encoded;
    // SPNG_FMT_PNG means the samples already have the layout the header describes, so their size
    // must be width x height x channels. FINALIZE writes the closing chunk as well. If encoding
    // fails the result stays empty, which callers can test for.
    if (spng_encode_image(context, samples.data(), samples.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t length = 0;
        int error = 0;
        // Fetching the buffer passes its ownership to this function, so it is copied and then
        // released with free. Freeing null does nothing, so the failed case needs no branch.
        auto* buffer = static_cast<uint8_t*>(spng_get_png_buffer(context, &length, &error));
        if (buffer) encoded.assign(buffer, buffer + length);
        std::free(buffer);
    }
    spng_ctx_free(context);
    return encoded;
}

Bytes EncodeRgbaPng(uint32_t width, uint32_t height, const Bytes& rgbaTopFirst) {
    return EncodePng(width, height, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, rgbaTopFirst);
}

// A JPEG from samples given top row first; components 3 (RGB) or 1 (grey).
Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, const jpeg_scan_info* scans = nullptr,
                 int scanCount = 0) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so no error code is checked
    // below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    // Starting from a null buffer and zero length makes the library allocate and grow the output
    // itself; the caller then owns it and must free it.
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space to choose the file's colour space, so the input fields above have to be
    // filled in first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    // Must follow jpeg_set_defaults, which clears any scan script. The library keeps only the
    // pointer, so the caller's array has to live until compression is finished.
    if (scans) {
        info.scan_info = scans;
        info.num_scans = scanCount;
    }
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(components);
    while (info.next_scanline < info.image_height) {
        // The interface takes non-const rows, although compression only reads them.
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and selects the
        // next row.
        auto* row = const_cast<JSAMPLE*>(samples.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the last bytes and stores the final buffer address and length, so neither
    // may be read earlier. Destroying the compressor leaves the buffer alone, so it can still be
    // copied afterwards.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes encoded(buffer, buffer + length);
    std::free(buffer);
    return encoded;
}

// 8 x 4 RGB: the top half red, the bottom half blue.
Bytes RedOverBlueJpeg() {
    Bytes rgb;
    // The colour changes at an even row, so when the encoder's default subsampling averages colour
    // over 2 x 2 pixels, no block mixes red with blue.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            rgb.insert(rgb.end(), {static_cast<uint8_t>(y < 2 ? 255 : 0), 0, static_cast<uint8_t>(y < 2 ? 0 : 255)});
        }
    }
    return EncodeJpeg(8, 4, 3, rgb);
}

// 2 x 3 RGBA with distinct pixels, top row first.
const Bytes SMALL_RGBA = {
    255, 0,   0,   255, 0,   255, 0,   128,  // top: red, half-transparent green
    0,   0,   255, 255, 10,  20,  30,  0,    // middle
    1,   2,   3,   4,   250, 251, 252, 253,  // bottom
};
// The same picture bottom row first, as decoded.
const Bytes SMALL_RGBA_BOTTOM_FIRST = {
    1, 2, 3, 4, 250, 251, 252, 253, 0, 0, 255, 255, 10, 20, 30, 0, 255, 0, 0, 255, 0, 255, 0, 128,
};

Bytes SmallPng() { return EncodeRgbaPng(2, 3, SMALL_RGBA); }

// PNG integers are big-endian.
void PutBigEndian(Bytes& bytes, size_t at, uint32_t value) {
    // The shifts are 24, 16, 8 and 0, so 100000 (0x000186A0) is written as 00 01 86 A0. The four
    // bytes must already exist, as nothing is appended.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The CRC-32 that PNG puts after each chunk, computed bit by bit: it starts from all ones and is
// inverted at the end.
uint32_t Crc(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is mixed in only when the bit being shifted out is 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose IHDR (with a correct checksum) claims another size, followed by
// the original tiny image data.
Bytes PngClaimingSize(uint32_t width, uint32_t height) {
    Bytes png = SmallPng();
    // Signature (8), IHDR length (4) and type (4), then width and height.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    // The checksum covers the chunk type and its 13 data bytes, 17 in all from offset 12, and is
    // stored right behind them at 12 + 17 = 29. It has to be computed after both size fields are
    // written, or the decoder would reject the header for its checksum instead of its size.
    PutBigEndian(png, 29, Crc(png.data() + 12, 17));
    return png;
}

// The offset of the first SOFn marker's height field in a JPEG.
size_t JpegSizeOffset(const Bytes& jpeg) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        // C0 is a baseline frame and C2 a progressive one. After the two marker bytes come a
        // two-byte length and one precision byte, so the height is at i + 5 and the width at i +
        // 7; the loop bound keeps both inside the data. A match gives at least 7, which leaves 0
        // free to mean not found.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
    }
    return 0;
}

// --- Format and round trips -------------------------------------------------

TEST(ImageDecoder, FormatComesFromTheLeadingBytes) {
    struct Case {
        Bytes bytes;
        ImageFormat format;
    };
    // The seven-byte PNG and two-byte JPEG cases are signatures one byte too short: a partial
    // match must count as unknown.
    const Case cases[] = {
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, ImageFormat::Png},
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}, ImageFormat::Unknown},
        {{0xFF, 0xD8, 0xFF, 0xE0}, ImageFormat::Jpeg},
        {{0xFF, 0xD8}, ImageFormat::Unknown},
        {{'G', 'I', 'F', '8', '9', 'a'}, ImageFormat::Unknown},
        {{}, ImageFormat::Unknown},
    };
    for (const Case& c : cases) EXPECT_EQ(DetectImageFormat(c.bytes), c.format) << c.bytes.size() << " bytes";
    EXPECT_EQ(DecodeImage(Bytes{'G', 'I', 'F', '8', '9', 'a'}).error, ImageError::UnknownFormat);
    // Each format's own decoder must check the signature too, and report a foreign file as an
    // unknown format and not as a corrupt one.
    EXPECT_EQ(DecodePng(RedOverBlueJpeg()).error, ImageError::UnknownFormat);
    EXPECT_EQ(DecodeJpeg(SmallPng()).error, ImageError::UnknownFormat);
}

TEST(ImageDecoder, PngDecodesToRgbaWithTheBottomRowFirst) {
    const DecodedImage image = DecodeImage(SmallPng());
    EXPECT_EQ(image.error, ImageError::None);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.rgba, SMALL_RGBA_BOTTOM_FIRST);
}

TEST(ImageDecoder, InterlacedPngsHaveEveryPixelInPlaceWithTheBottomRowFirst) {
    // 11 x 9 is big enough for all seven passes and not a multiple of 8, so
    // the last passes have short rows.
    constexpr uint32_t WIDTH = 11;
    constexpr uint32_t HEIGHT = 9;
    Bytes topFirst;
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) {
            // Red and green hold the coordinates, so every pixel is different and one put in the
            // wrong place by an interlace pass shows up. Alpha varies too, from 255 down to 237.
            topFirst.insert(topFirst.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7,
                                             static_cast<uint8_t>(255 - x - y)});
        }
    }
    Bytes bottomFirst;
    const size_t rowBytes = WIDTH * 4;
    // The test comes before the decrement, so y runs from 8 to 0 and the unsigned counter never
    // wraps inside the body.
    for (uint32_t y = HEIGHT; y-- > 0;) {
        bottomFirst.insert(bottomFirst.end(), topFirst.begin() + y * rowBytes, topFirst.begin() + (y + 1) * rowBytes);
    }
    for (bool interlaced : {false, true}) {
        const Bytes png = EncodePng(WIDTH, HEIGHT, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA, topFirst, interlaced);
        // Guards the index below and also catches an encoder failure, which gives an empty file.
        ASSERT_GT(png.size(), 28u);
        ASSERT_EQ(png[28], interlaced ? 1 : 0);  // the header's interlace method
        const DecodedImage image = DecodePng(png);
        EXPECT_EQ(image.error, ImageError::None) << "interlaced " << interlaced;
        EXPECT_EQ(image.rgba, bottomFirst) << "interlaced " << interlaced;
    }
}

TEST(ImageDecoder, PngColourTypesAllBecomeRgba) {
    struct Case {
        const char* label;
        uint8_t colorType;
        Bytes samples;  // 2 x 1
        Bytes rgba;
    };
    // Grey is copied into red, green and blue, and a picture without alpha becomes opaque: grey
    // 200 turns into 200, 200, 200, 255.
    const Case cases[] = {
        {"grey", SPNG_COLOR_TYPE_GRAYSCALE, {0, 200}, {0, 0, 0, 255, 200, 200, 200, 255}},
        {"grey and alpha", SPNG_COLOR_TYPE_GRAYSCALE_ALPHA, {7, 8, 9, 10}, {7, 7, 7, 8, 9, 9, 9, 10}},
        {"rgb", SPNG_COLOR_TYPE_TRUECOLOR, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
    };
    for (const Case& c : cases) {
        const Bytes png = EncodePng(2, 1, c.colorType, c.samples);
        ASSERT_FALSE(png.empty()) << c.label;
        const DecodedImage image = DecodePng(png);
        EXPECT_EQ(image.rgba, c.rgba) << c.label;
    }
}

TEST(ImageDecoder, JpegDecodesToOpaqueRgbaWithTheBottomRowFirst) {
    const DecodedImage image = DecodeImage(RedOverBlueJpeg());
    ASSERT_EQ(image.error, ImageError::None);
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 4);
    ASSERT_EQ(image.rgba.size(), 8u * 4 * 4);
    const auto pixel = [&](int x, int y) { return image.rgba.data() + (static_cast<size_t>(y) * 8 + x) * 4; };
    // Lossy: well inside each half, the colour is close.
    EXPECT_LT(pixel(3, 0)[0], 40);
    EXPECT_GT(pixel(3, 0)[2], 215) << "row 0 is the bottom row: blue";
    EXPECT_GT(pixel(3, 3)[0], 215) << "the top row is red";
    EXPECT_LT(pixel(3, 3)[2], 40);
    // Starts at 3 and steps by 4, so it visits just the alpha bytes.
    for (size_t i = 3; i < image.rgba.size(); i += 4) ASSERT_EQ(image.rgba[i], 255);

    const DecodedImage grey = DecodeJpeg(EncodeJpeg(8, 8, 1, Bytes(64, 128)));
    // Must stop the test on failure, since the lines below index into a vector that would be
    // empty.
    ASSERT_EQ(grey.width, 8);
    EXPECT_NEAR(grey.rgba[0], 128, 2);
    EXPECT_EQ(grey.rgba[0], grey.rgba[1]);
    EXPECT_EQ(grey.rgba[0], grey.rgba[2]);
    EXPECT_EQ(grey.rgba[3], 255);
}

// --- Limits -----------------------------------------------------------------

TEST(ImageDecoder, PicturesBeyondTheLimitsAreRefusedInEitherDirection) {
    const Bytes png = EncodeRgbaPng(20, 10, Bytes(20 * 10 * 4, 77));
    Bytes rgb(20 * 10 * 3, 77);
    const Bytes jpeg = EncodeJpeg(20, 10, 3, rgb);
    struct Case {
        ImageLimits limits;
        bool accepted;
    };
    // Limits are inclusive, so 20 x 10 just fits, and width and height are checked separately.
    // Zero or negative limits refuse the picture as too large; they do not mean unlimited.
    const Case cases[] = {
        {{20, 10}, true}, {{8192, 8192}, true}, {{19, 10}, false},
        {{20, 9}, false}, {{0, 0}, false},      {{-1, 100}, false},
    };
    for (const Case& c : cases) {
        for (const Bytes* picture : {&png, &jpeg}) {
            SCOPED_TRACE(::testing::Message() << (picture == &png ? "png " : "jpeg ") << c.limits.maxWidth << "x"
                                            << c.limits.maxHeight);
            const DecodedImage image = DecodeImage(*picture, c.limits);
            EXPECT_EQ(!image.Empty(), c.accepted);
            EXPECT_EQ(image.error, c.accepted ? ImageError::None : ImageError::TooLarge);
        }
    }
}

TEST(ImageDecoder, ALyingPngHeaderIsRefusedBeforeThePictureIsAllocated) {
    // Built before the watch starts, so the test's own buffers are not measured. At four bytes per
    // pixel the claimed picture would need 40,000,000,000 bytes, far above the 65536 allowed
    // below.
    const Bytes png = PngClaimingSize(100000, 100000);
    AllocationWatch watch;
    const DecodedImage image = DecodeImage(png);
    EXPECT_EQ(image.error, ImageError::TooLarge);
    EXPECT_TRUE(image.Empty());
    EXPECT_LT(watch.Largest(), size_t{1} << 16);
}

TEST(ImageDecoder, ALyingJpegHeaderIsRefusedBeforeThePictureIsAllocated) {
    Bytes jpeg = RedOverBlueJpeg();
    const size_t at = JpegSizeOffset(jpeg);
    ASSERT_NE(at, 0u);
    // 60000 fits the format's 16-bit size fields, so it is the decoder's limits that must refuse
    // it. JPEG headers carry no checksum, so nothing else needs patching.
    jpeg[at] = 0xEA;  // height 60000
    jpeg[at + 1] = 0x60;
    jpeg[at + 2] = 0xEA;  // width 60000
    jpeg[at + 3] = 0x60;
    AllocationWatch watch;
    const DecodedImage image = DecodeImage(jpeg);
    EXPECT_EQ(image.error, ImageError::TooLarge);
    EXPECT_LT(watch.Largest(), size_t{1} << 16);
}

TEST(ImageDecoder, AJpegOfEndlessRefinementScansIsRefused) {
    // One band per scan, each refined bit by bit: hundreds of valid scans.
    std::vector<jpeg_scan_info> scans;
    // The fields are component count, component indexes, first and last coefficient, and the
    // previous and current bit position. This first scan sends coefficient 0 at full precision.
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int band = 1; band <= 63; ++band) {
        scans.push_back({1, {0}, band, band, 0, 5});
        // Each pass adds one lower bit, from 5 to 4 down to 1 to 0. With the coarse scan that
        // makes 6 scans per band, so the script holds 1 + 63 x 6 = 379 scans.
        for (int bit = 5; bit > 0; --bit) scans.push_back({1, {0}, band, band, bit, bit - 1});
    }
    const Bytes endless = EncodeJpeg(8, 8, 1, Bytes(64, 90), scans.data(), static_cast<int>(scans.size()));
    ASSERT_FALSE(endless.empty());
    EXPECT_EQ(DecodeJpeg(endless).error, ImageError::Corrupt);

    // The first 20 scans are coefficient 0, three complete bands of 6 and the coarse pass of the
    // fourth. Bands that are never sent are still legal. Together the two checks place the refusal
    // above 20 scans and no higher than 379.
    const Bytes fewScans = EncodeJpeg(8, 8, 1, Bytes(64, 90), scans.data(), 20);
    EXPECT_EQ(DecodeJpeg(fewScans).error, ImageError::None) << "an ordinary progressive file still decodes";
}

// --- Broken data --------------------------------------------------------------

TEST(ImageDecoder, EveryTruncationGivesAnEmptyResult) {
    for (const Bytes& whole : {SmallPng(), RedOverBlueJpeg()}) {
        ASSERT_FALSE(DecodeImage(whole).Empty());
        // Covers every proper prefix, from no bytes to all but the last. The final cuts are the
        // strictest: libjpeg by itself only warns about a missing end and carries on, so the
        // decoder has to treat that as a failure.
        for (size_t length = 0; length < whole.size(); ++length) {
            const DecodedImage image = DecodeImage(std::span(whole).first(length));
            ASSERT_TRUE(image.Empty()) << "cut at " << length << " of " << whole.size();
            EXPECT_NE(image.error, ImageError::None);
            EXPECT_EQ(image.width, 0);
        }
    }
}

TEST(ImageDecoder, CorruptBytesGiveAnEmptyResultOrAPictureOfTheRightSize) {
    // Flipping any one byte either breaks the file or leaves a picture whose
    // buffer matches its size; it never crashes (the sanitizer pass checks
    // that nothing is read out of bounds).
    for (const Bytes& whole : {SmallPng(), RedOverBlueJpeg()}) {
        for (size_t at = 0; at < whole.size(); ++at) {
            Bytes broken = whole;
            broken[at] ^= 0x5A;
            const DecodedImage image = DecodeImage(broken);
            // Either outcome is allowed here, because some bytes can change without making the
            // file invalid.
            if (image.Empty()) continue;
            ASSERT_EQ(image.rgba.size(), static_cast<size_t>(image.width) * image.height * 4) << "byte " << at;
        }
    }
    // A flipped byte inside the PNG's image data fails its checksum.
    Bytes png = SmallPng();
    // The IEND chunk takes the last 12 bytes and the IDAT checksum the 4 before it, so this is the
    // last but one byte of the compressed data.
    png[png.size() - 12 - 6] ^= 0xFF;  // inside the IDAT, before its CRC and the IEND chunk
    EXPECT_EQ(DecodePng(png).error, ImageError::Corrupt);
}

TEST(ImageDecoder, RandomBytesBehindAValidSignatureGiveAnEmptyResult) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    const Bytes prefixes[] = {{}, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, {0xFF, 0xD8, 0xFF}};
    for (int round = 0; round < 300; ++round) {
        for (const Bytes& prefix : prefixes) {
            Bytes data = prefix;
            // Lengths run from 0 to 96 x 7 = 672 and then start again with fresh bytes. Round 0
            // therefore tests each prefix alone, including completely empty input.
            const int length = round % 97 * 7;
            for (int i = 0; i < length; ++i) data.push_back(static_cast<uint8_t>(byte(random)));
            EXPECT_TRUE(DecodeImage(data).Empty()) << "round " << round;
        }
    }
}

// --- Texture::LoadImage -------------------------------------------------------

TEST(TextureLoadImage, ADecodedPictureReplacesSizeAndPixels) {
    Texture texture(16, 16);
    const uint64_t before = texture.Version();
    EXPECT_TRUE(texture.LoadImage(SmallPng()));
    EXPECT_EQ(texture.Width(), 2);
    EXPECT_EQ(texture.Height(), 3);
    EXPECT_EQ(texture.Pixels(), SMALL_RGBA_BOTTOM_FIRST);
    EXPECT_GT(texture.Version(), before);
    // Loading again into the same texture shows that a picture can also replace a smaller one,
    // here 2 x 3 by 8 x 4.
    EXPECT_TRUE(texture.LoadImage(RedOverBlueJpeg()));
    EXPECT_EQ(texture.Width(), 8);
    EXPECT_EQ(texture.Height(), 4);
}

TEST(TextureLoadImage, AFailureKeepsTheSizeAndBlanksThePicture) {
    const Bytes png = SmallPng();
    struct Case {
        const char* label;
        Bytes data;
        ImageLimits limits;
    };
    // Forty bytes include the whole header, 8 + 25 = 33, so that case fails after the size is
    // known. Empty braces select the default limits.
    const Case cases[] = {
        {"truncated", Bytes(png.begin(), png.begin() + 40), {}},
        {"not an image", Bytes{'h', 'e', 'l', 'l', 'o'}, {}},
        {"empty", Bytes{}, {}},
        {"over the limits", png, {1, 1}},
        {"lying header", PngClaimingSize(100000, 100000), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Texture texture(5, 4);
        // Non-zero pixels go in first, so the zeros found later must come from the failed load.
        // The version is read after this step so that SetPixels cannot account for the increase.
        texture.SetPixels(5, 4, Bytes(5 * 4 * 4, 200));
        const uint64_t before = texture.Version();
        EXPECT_FALSE(texture.LoadImage(c.data, c.limits));
        EXPECT_EQ(texture.Width(), 5);
        EXPECT_EQ(texture.Height(), 4);
        // Checked first because all_of is true for an empty range, so a texture that lost its
        // pixels would otherwise pass as blank.
        ASSERT_EQ(texture.Pixels().size(), 5u * 4 * 4);
        EXPECT_TRUE(std::all_of(texture.Pixels().begin(), texture.Pixels().end(), [](uint8_t b) { return b == 0; }));
        // Blanking changes the pixels, so the version must rise after a failed load as well.
        EXPECT_GT(texture.Version(), before);
    }
}

TEST(TextureLoadImage, TheTextureSizeCapsTheLimits) {
    // One pixel wider than a texture may be and only one high, so the width alone breaks the cap.
    // The caller's own limits, 1048576 each way, must not raise it.
    const Bytes png = PngClaimingSize(Texture::MAX_TEXTURE_SIZE + 1, 1);
    Texture texture(1, 1);
    AllocationWatch watch;
    EXPECT_FALSE(texture.LoadImage(png, {1 << 20, 1 << 20}));
    EXPECT_LT(watch.Largest(), size_t{1} << 16);
}

}  // namespace
}  // namespace siteview
