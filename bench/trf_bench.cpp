// Speed of the individual TRF files on a large open: 2000 players and 15 rounds written as TRF26
// (target under 50 ms) and read back through both passes of the reader (target under 250 ms); and the
// same for the longest open the rules allow (99 rounds), for the import of large files.
#include "core/testing/tournament_fixtures.h"
#include "files/trf/trf_reader.h"
#include "files/trf/trf_writer.h"

#include <benchmark/benchmark.h>

namespace {

const bv::core::Tournament& largeOpen()
{
    static const bv::core::Tournament tournament = bv::core::fixtures::makeTournament(2000, 15, 11);
    return tournament;
}

// The largest document the rules allow in rounds: 2000 players and 99 rounds, a 2.2 MB report.
const bv::core::Tournament& longestOpen()
{
    static const bv::core::Tournament tournament = bv::core::fixtures::makeTournament(2000, 99, 12);
    return tournament;
}

void writeTrf26(benchmark::State& state)
{
    const bv::core::Tournament& tournament = largeOpen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::files::writeTrf(tournament));
    }
}
BENCHMARK(writeTrf26)->Unit(benchmark::kMillisecond);

void writeEngineInput(benchmark::State& state)
{
    const bv::core::Tournament& tournament = largeOpen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::files::writeEngineInput(tournament));
    }
}
BENCHMARK(writeEngineInput)->Unit(benchmark::kMillisecond);

void readTrf26(benchmark::State& state)
{
    const QString text = bv::files::writeTrf(largeOpen());
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::files::importTrf(text));
    }
    state.counters["bytes"] = static_cast<double>(text.toUtf8().size());
}
BENCHMARK(readTrf26)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void readLongest(benchmark::State& state)
{
    const QString text = bv::files::writeTrf(longestOpen());
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::files::importTrf(text));
    }
    state.counters["bytes"] = static_cast<double>(text.toUtf8().size());
}
BENCHMARK(readLongest)->Unit(benchmark::kMillisecond);

void writeLongest(benchmark::State& state)
{
    const bv::core::Tournament& tournament = longestOpen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::files::writeTrf(tournament));
    }
}
BENCHMARK(writeLongest)->Unit(benchmark::kMillisecond);

} // namespace
