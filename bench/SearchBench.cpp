/*
 * Registers three benchmarks for each search, so that the directory's own scan can be read beside
 * a floor pass and an SQLite query with the same criteria. The lambdas run after registration and
 * hold references, so the bench and its list of searches must stay alive and unmoved until the
 * benchmarks have run. Scan and floor write into the same bench.results.
 */
#include "bench/Benchmarks.h"

#include "directory/RecordSearch.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

void Label(benchmark::State& state, const std::string& label, std::size_t hits)
{
    state.SetLabel(label);
    state.counters["hits"] = static_cast<double>(hits);
}

}  // namespace

void RegisterSearchBenchmarks(BenchDirectory& bench)
{
    for (const NamedSearch& search : bench.searches) {
        const std::string prefix = "Search/" + search.slug + "/";

        benchmark::RegisterBenchmark((prefix + "scan").c_str(), [&bench, &search](benchmark::State& state) {
            for (auto _ : state) {
                ScanRecords(search.criteria, bench.records, bench.streets, bench.results);
                benchmark::DoNotOptimize(bench.results.count);
                benchmark::ClobberMemory();
            }
            // The count left by the last pass is reported; the criteria don't change between
            // passes.
            Label(state, search.summary, bench.results.count);
        })->Unit(benchmark::kMicrosecond);

        benchmark::RegisterBenchmark((prefix + "floor").c_str(), [&bench, &search](benchmark::State& state) {
            std::size_t counted = 0;
            for (auto _ : state) {
                counted = FloorPass(search.criteria, *bench.fields, bench.streets, bench.results);
                benchmark::DoNotOptimize(counted);
                benchmark::ClobberMemory();
            }
            Label(state, DescribeFloor(search.criteria), counted);
        })->Unit(benchmark::kMicrosecond);

        benchmark::RegisterBenchmark((prefix + "sqlite").c_str(), [&bench, &search](benchmark::State& state) {
            // The statement is prepared and bound once outside the loop, so only stepping through
            // the rows is timed.
            SqliteQuery query = bench.sqlite->prepare(search.criteria);
            std::vector<std::uint16_t> hits;
            // A record gives at most one row, so this capacity spares the timed loop any
            // reallocation.
            hits.reserve(bench.records.loadedCount());
            for (auto _ : state) {
                query.run(hits);
                benchmark::DoNotOptimize(hits.data());
                benchmark::ClobberMemory();
            }
            Label(state, search.summary, hits.size());
        })->Unit(benchmark::kMicrosecond);
    }
}
