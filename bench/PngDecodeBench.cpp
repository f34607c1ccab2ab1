// Benchmark of PNG decoding: DecodePng (RGBA8, rows bottom to top, the file
// checked to its end chunk) against libspng alone decoding the same file to
// RGBA8 top row first into a buffer of its own (the peer, in the same run),
// for a 1024 x 1024 and a 256 x 256 picture made here.
#include <benchmark/benchmark.h>
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/image/ImageDecoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Smooth gradients under a checker of 8-pixel tiles, like a map tile or an
// icon: it compresses well, so inflating costs about what the rest does.
Bytes MakePng(uint32_t size) {
    Bytes rgba;
    rgba.reserve(size_t{size} * size * 4);
    for (uint32_t y = 0; y < size; ++y) {
        for (uint32_t x = 0; x < size; ++x) {
            const bool dark = ((x / 8) ^ (y / 8)) & 1;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 255 / size), static_cast<uint8_t>(y * 255 / size),
                                     static_cast<uint8_t>(dark ? 40 : 200), 255});
        }
    }
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr header{};
    header.width = size;
    header.height = size;
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(context, &header);
    Bytes encoded;
    if (spng_encode_image(context, rgba.data(), rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        size_t length = 0;
        int error = 0;
        auto* buffer = static_cast<uint8_t*>(spng_get_png_buffer(context, &length, &error));
        if (buffer) encoded.assign(buffer, buffer + length);
        std::free(buffer);
    }
    spng_ctx_free(context);
    return encoded;
}

void BM_DecodePng(benchmark::State& state) {
    const Bytes png = MakePng(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        siteview::DecodedImage image = siteview::DecodePng(png);
        if (image.Empty()) state.SkipWithError("the picture did not decode");
        benchmark::DoNotOptimize(image.rgba.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * png.size()));
}

// The peer: the codec on its own, with no row order of ours and no end check.
void BM_PeerSpngAlone(benchmark::State& state) {
    const Bytes png = MakePng(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        spng_ctx* context = spng_ctx_new(0);
        spng_set_png_buffer(context, png.data(), png.size());
        size_t size = 0;
        spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
        std::vector<uint8_t> rgba(size);
        if (spng_decode_image(context, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
            state.SkipWithError("the picture did not decode");
        }
        benchmark::DoNotOptimize(rgba.data());
        spng_ctx_free(context);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * png.size()));
}

BENCHMARK(BM_DecodePng)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerSpngAlone)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
