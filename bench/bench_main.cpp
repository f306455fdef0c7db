// The main() of the benchmarks that need no application object: the library's own, except that a
// case that could not run fails the program.
#include "bench/bench_run.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const int status = bv::bench::runSpecifiedBenchmarks();
    benchmark::Shutdown();
    return status;
}
