// The main() of the benchmarks that need no application object: the library's own, except that a
// case that could not run fails the program.
#include "bench/bench_run.h"

int main(int argc, char** argv)
{
    return bv::bench::runBenchmarkProgram(argc, argv);
}
