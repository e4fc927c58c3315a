/*
 * Prepares what the benchmarks share: sample files are written to a fresh temporary folder, loaded
 * back from disk, and then copied into the flat buffers and the SQLite peer. Loading comes before
 * those steps because they read the filled tables.
 */
#include "bench/BenchDirectory.h"

#include "directory/DirectoryLoader.h"
#include "tools/SampleGenerator.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {
constexpr std::uint32_t kSampleSeed = 1;
}

TemporaryFolder::TemporaryFolder()
{
    std::random_device entropy;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("kesto-bench-" + std::to_string(entropy()));
        // create_directory returns false when the folder already exists, so a name that is taken
        // leads to another draw.
        if (std::filesystem::create_directory(path_))
            return;
    }
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error_code overload reports a failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(path_, ignored);
}

std::unique_ptr<BenchDirectory> PrepareBenchDirectory()
{
    auto bench = std::make_unique<BenchDirectory>();
    WriteSampleDirectory(bench->folder.path(), kSampleSeed);
    bench->fileBytes = std::filesystem::file_size(bench->folder.path() / kRecordFileName) +
                       std::filesystem::file_size(bench->folder.path() / kStreetFileName);
    if (LoadDirectoryFiles(bench->folder.path(), {bench->results, bench->streets, bench->records}).outcome !=
        LoadOutcome::loaded)
        throw std::runtime_error("the sample directory did not load");
    bench->fields = std::make_unique<FieldBuffers>(bench->records);
    bench->sqlite = std::make_unique<SqliteDirectory>(bench->records, bench->streets);
    bench->searches = RealUseSearches(bench->records, bench->streets);
    return bench;
}
