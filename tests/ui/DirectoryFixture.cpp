/*
 * Gives the window tests a generated directory on disk, the same data loaded in memory, and
 * temporary or current folders that are undone on destruction. SampleFolder::Get writes and loads
 * the sample once per process; Search and Cell then work out the expected rows and cell texts from
 * that copy. The destructors use the error_code overloads, so a failed clean-up does not throw.
 */
#include "tests/ui/DirectoryFixture.h"

#include "ui/Cp1251Text.h"

#include "directory/DirectoryLoader.h"
#include "directory/RecordSearch.h"
#include "directory/RowText.h"
#include "tools/SampleGenerator.h"

#include <atomic>

namespace {

// The process id keeps parallel runs apart, the serial the calls within one process.
std::filesystem::path UniqueTemp(const std::string& name)
{
    static std::atomic<int> serial{0};
    return std::filesystem::temp_directory_path() /
           ("kesto-" + name + "-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(serial++));
}

}  // namespace

SampleFolder::~SampleFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

const SampleFolder& SampleFolder::Get()
{
    static const std::unique_ptr<SampleFolder> sample = [] {
        auto made = std::make_unique<SampleFolder>();
        // Set before anything is written, so that if a later step throws, ~SampleFolder still
        // removes the folder.
        made->folder = UniqueTemp("sample");
        WriteSampleDirectory(made->folder);
        LoadDirectoryFiles(made->folder, {made->identity, made->streets, made->records});
        return made;
    }();
    return *sample;
}

ResultList SampleFolder::Search(const SearchCriteria& criteria) const
{
    ResultList results;
    ScanRecords(criteria, records, streets, results);
    return results;
}

std::wstring SampleFolder::Cell(const ResultList& results, int row, int column) const
{
    return Cp1251ToWide(CellText({results, streets, records}, row, column).value_or(std::string()));
}

TempFolder::TempFolder(const std::string& name) : path_(UniqueTemp(name))
{
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder()
{
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
}
