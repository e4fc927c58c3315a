#include "bench/Benchmarks.h"

#include "directory/DataPair.h"
#include "directory/DirectoryLoader.h"
#include "directory/ShortCopy.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Opens a file, reads all its bytes into fresh memory, closes it; size is
// the count read.
std::unique_ptr<unsigned char[]> ReadFileBytes(const std::filesystem::path& path, std::size_t& size)
{
    int file = ::open(path.c_str(), O_RDONLY);
    if (file < 0)
        throw std::runtime_error("cannot open " + path.string());
    struct stat status {};
    ::fstat(file, &status);
    const auto wanted = static_cast<std::size_t>(status.st_size);
    auto bytes = std::make_unique_for_overwrite<unsigned char[]>(wanted);
    size = 0;
    while (size < wanted) {
        ssize_t got = ::read(file, bytes.get() + size, wanted - size);
        if (got <= 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    ::close(file);
    return bytes;
}

// The floor: the bytes into memory, nothing more.
std::size_t ReadWholeFile(const std::filesystem::path& path)
{
    std::size_t size = 0;
    auto bytes = ReadFileBytes(path, size);
    benchmark::DoNotOptimize(bytes.get());
    return size;
}

// Reads one length prefix, the way both files write it. A wide text's length
// counts 16-bit units; its bytes are taken as they are (the floor does not
// convert them).
std::size_t TakeLength(const unsigned char*& at)
{
    const std::size_t first = *at++;
    if (first < 0xFF)
        return first;
    const std::size_t word = at[0] | (at[1] << 8);
    at += 2;
    if (word == 0xFFFF) {
        const std::size_t length = at[0] | (at[1] << 8) | (at[2] << 16) | (std::size_t{at[3]} << 24);
        at += 4;
        return length;
    }
    return word == 0xFFFE ? 2 * TakeLength(at) : word;
}

// A second floor, for reference: the least decoding can do with this format.
// The whole record file in one read, then every field in order with no check
// at all, each text copied into its column (a call-free copy, as the table
// does) and its end stored. Each field's place depends on the length before
// it, so this is one long chain of dependent loads.
std::size_t DecodeWithoutChecks(const std::filesystem::path& path)
{
    std::size_t size = 0;
    const auto bytes = ReadFileBytes(path, size);
    constexpr std::size_t kTexts = 5;
    std::unique_ptr<char[]> columns[kTexts];
    std::unique_ptr<std::uint32_t[]> ends[kTexts];
    std::size_t used[kTexts] = {};
    for (std::size_t c = 0; c < kTexts; ++c) {
        columns[c] = std::make_unique_for_overwrite<char[]>(size);
        ends[c] = std::make_unique_for_overwrite<std::uint32_t[]>(kRecordCount);
    }
    auto numbers = std::make_unique_for_overwrite<std::uint16_t[]>(2 * kRecordCount);
    const unsigned char* at = bytes.get();
    auto text = [&](std::size_t c, std::size_t r) {
        const std::size_t n = TakeLength(at);
        char* to = columns[c].get() + used[c];
        CopyShortText(to, reinterpret_cast<const char*>(at), n);
        at += n;
        used[c] += n;
        ends[c][r] = static_cast<std::uint32_t>(used[c]);
    };
    for (std::size_t r = 0; r < kRecordCount; ++r) {
        numbers[2 * r] = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
        at += 2;
        text(0, r);
        text(1, r);
        text(2, r);
        numbers[2 * r + 1] = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
        at += 2;
        text(3, r);
        text(4, r);
    }
    benchmark::DoNotOptimize(numbers.get());
    for (auto& column : columns)
        benchmark::DoNotOptimize(column.get());
    return used[4];
}

}  // namespace

void RegisterLoadBenchmarks(BenchDirectory& bench)
{
    benchmark::RegisterBenchmark("Load/directory_files", [&bench](benchmark::State& state) {
        // A fresh store each time, as the program has at start; only its
        // destruction is left out of the time.
        for (auto _ : state) {
            auto directory = std::make_unique<Directory>();
            LoadResult loaded = LoadDirectoryFiles(bench.folder.path(), *directory);
            benchmark::DoNotOptimize(loaded);
            benchmark::ClobberMemory();
            state.PauseTiming();
            directory.reset();
            state.ResumeTiming();
        }
        state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.fileBytes));
    })->Unit(benchmark::kMicrosecond);

    // What the pair reader's looks cost, and what one retry costs when a
    // writer's step lands inside a read (a file renamed over its own name,
    // which a look tells from the file opened).
    benchmark::RegisterBenchmark("Load/open_pair", [&bench](benchmark::State& state) {
        const DataFilePaths files = DataFilePathsIn(bench.folder.path());
        for (auto _ : state)
            benchmark::DoNotOptimize(OpenDataPair(files).settled);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Load/open_pair_with_a_retry", [&bench](benchmark::State& state) {
        const DataFilePaths files = DataFilePathsIn(bench.folder.path());
        const auto moveOnce = [](PairReadPoint point, void* context) {
            auto& pending = *static_cast<const DataFilePaths**>(context);
            if (point != PairReadPoint::recordsOpened || !pending)
                return;
            std::filesystem::copy_file(pending->streets, pending->streets.string() + ".new",
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(pending->streets.string() + ".new", pending->streets);
            pending = nullptr;
        };
        for (auto _ : state) {
            const DataFilePaths* pending = &files;
            benchmark::DoNotOptimize(OpenDataPair(files, PairChoice::newest, moveOnce, &pending).settled);
        }
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark("Load/rename_floor", [&bench](benchmark::State& state) {
        const std::filesystem::path streets = DataFilePathsIn(bench.folder.path()).streets;
        for (auto _ : state) {
            std::filesystem::copy_file(streets, streets.string() + ".new", std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(streets.string() + ".new", streets);
        }
    })->Unit(benchmark::kMicrosecond);

    benchmark::RegisterBenchmark("Load/decode_floor", [&bench](benchmark::State& state) {
        const auto path = bench.folder.path() / kRecordFileName;
        for (auto _ : state)
            benchmark::DoNotOptimize(DecodeWithoutChecks(path));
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
