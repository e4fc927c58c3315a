#include "Benchmarks.h"

#include "../directory/DirectoryLoader.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

namespace {

// The floor: open a file, read all its bytes into fresh memory, close it.
std::size_t ReadWholeFile(const std::filesystem::path& path)
{
    int file = ::open(path.c_str(), O_RDONLY);
    if (file < 0)
        throw std::runtime_error("cannot open " + path.string());
    struct stat status {};
    ::fstat(file, &status);
    auto size = static_cast<std::size_t>(status.st_size);
    std::unique_ptr<char[]> bytes(new char[size]);
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(file, bytes.get() + done, size - done);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(file);
    benchmark::DoNotOptimize(bytes.get());
    return done;
}

}  // namespace

void RegisterLoadBenchmarks(BenchDirectory& bench)
{
    benchmark::RegisterBenchmark("Load/directory_files", [&bench](benchmark::State& state) {
        // A fresh store each time, as the program has at start; only its
        // destruction is left out of the time.
        for (auto _ : state) {
            auto records = std::make_unique<RecordTable>();
            auto streets = std::make_unique<StreetTable>();
            auto results = std::make_unique<ResultList>();
            LoadResult loaded = LoadDirectoryFiles(bench.folder.path(), *records, *streets, *results);
            benchmark::DoNotOptimize(loaded);
            benchmark::ClobberMemory();
            state.PauseTiming();
            records.reset();
            streets.reset();
            results.reset();
            state.ResumeTiming();
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.fileBytes));
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark("Load/read_bytes_floor", [&bench](benchmark::State& state) {
        for (auto _ : state) {
            std::size_t read = ReadWholeFile(bench.folder.path() / kRecordFileName);
            read += ReadWholeFile(bench.folder.path() / kStreetFileName);
            benchmark::DoNotOptimize(read);
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.fileBytes));
    })->Unit(benchmark::kMicrosecond);
}
