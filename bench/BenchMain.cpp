// One binary for every figure: each is registered beside its peer or floor
// and run in the same process, so that the report can give ratios.
//
//   kesto_bench [benchmark flags]      time everything
//   kesto_bench --grep-patterns=DIR    write each search's grep patterns, then stop

#include "bench/Benchmarks.h"
#include "bench/GrepExport.h"

#include "directory/RecordSearch.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

// A ratio means something only when both sides find the same records.
bool SameHitsAsSqlite(BenchDirectory& bench)
{
    bool same = true;
    std::vector<std::uint16_t> sqliteHits;
    for (const NamedSearch& search : bench.searches) {
        ScanRecords(search.criteria, bench.records, bench.streets, bench.results);
        bench.sqlite->prepare(search.criteria).run(sqliteHits);
        bool equal = sqliteHits.size() == bench.results.count &&
                     std::equal(sqliteHits.begin(), sqliteHits.end(), bench.results.entries.begin());
        std::fprintf(stderr, "%-24s %5u hits%s\n", search.slug.c_str(), unsigned{bench.results.count},
                     equal ? "" : " -- SQLite differs");
        same = same && equal;
    }
    return same;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        std::string exportFolder;
        std::vector<char*> arguments;
        for (int i = 0; i < argc; ++i) {
            constexpr const char* kExport = "--grep-patterns=";
            if (std::strncmp(argv[i], kExport, std::strlen(kExport)) == 0)
                exportFolder = argv[i] + std::strlen(kExport);
            else
                arguments.push_back(argv[i]);
        }

        auto bench = PrepareBenchDirectory();
        if (!exportFolder.empty()) {
            WriteGrepPatterns(*bench, exportFolder);
            return 0;
        }
        if (!SameHitsAsSqlite(*bench))
            return 1;

        RegisterLoadBenchmarks(*bench);
        RegisterSearchBenchmarks(*bench);
        RegisterRowTextBenchmarks(*bench);
        RegisterMemoryBenchmark(*bench);

        int count = static_cast<int>(arguments.size());
        benchmark::Initialize(&count, arguments.data());
        if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
            return 2;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kesto_bench: %s\n", error.what());
        return 1;
    }
}
