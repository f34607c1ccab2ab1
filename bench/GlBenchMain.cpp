// GlBenchMain: the main of the benchmarks that draw on the headless context.
// llvmpipe's thread count is fixed (LP_NUM_THREADS, 4 unless set) so that
// runs compare across machines, and reported in the benchmark's context.
#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "4", 0);
    benchmark::AddCustomContext("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
