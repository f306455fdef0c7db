#pragma once
// Runs the benchmarks chosen on the command line and says through the exit status whether every one
// of them gave a figure, so that a case that could not run (no workspace, a failed step) is never read
// as a pass.

#include <cstddef>
#include <map>
#include <string>

namespace bv::bench {

// RunSpecifiedBenchmarks with the display reporter the command line asks for. Returns 0 when at least
// one benchmark ran and none stopped with an error (SkipWithError), else 1; the cases that could not
// run are named on the error stream.
int runSpecifiedBenchmarks();
// The same, and then each case of goalsMs with its figure (milliseconds of real time per iteration)
// beside its goal. A figure above its goal is reported, not failed: it depends on the machine and its
// load.
int runSpecifiedBenchmarks(const std::map<std::string, double>& goalsMs);

// The whole of a benchmark program after its set-up: reads the library's options, runs the chosen
// benchmarks as runSpecifiedBenchmarks does and returns the program's exit status (1 also for an
// option the library does not know).
int runBenchmarkProgram(int argc, char** argv);

} // namespace bv::bench
