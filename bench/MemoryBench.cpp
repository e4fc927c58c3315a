#include "bench/Benchmarks.h"

#include "bench/AllocationCounter.h"

#include "directory/DirectoryLoader.h"

#include <benchmark/benchmark.h>

// Not a timing: the heap that a loaded directory holds, and the most it held
// while loading, against the bytes of the two files. Heap bytes are counted
// by this program's global operator new; the directory itself is made on
// the heap here, so their own sizes are in the count.
void RegisterMemoryBenchmark(BenchDirectory& bench)
{
    benchmark::RegisterBenchmark("Memory/loaded_directory", [&bench](benchmark::State& state) {
        std::size_t retained = 0;
        std::size_t peak = 0;
        for (auto _ : state) {
            ResetHeapPeak();
            HeapBytes before = CurrentHeapBytes();
            auto directory = std::make_unique<Directory>();
            LoadDirectoryFiles(bench.folder.path(), *directory);
            HeapBytes after = CurrentHeapBytes();
            retained = after.live - before.live;
            peak = after.peak - before.live;
        }
        state.counters["retained_bytes"] = static_cast<double>(retained);
        state.counters["peak_bytes"] = static_cast<double>(peak);
        state.counters["file_bytes"] = static_cast<double>(bench.fileBytes);
    })->Iterations(1)->Unit(benchmark::kMicrosecond);
}
