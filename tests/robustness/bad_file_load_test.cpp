// The bad-file matrix through the loader: from bytes in memory and from the
// two files in a folder, each case gives exactly its error, or loads and
// shows and finds the right records.
#include "tests/robustness/AllocationProbe.h"
#include "tests/robustness/BadFileMatrix.h"
#include "tests/UniqueTemp.h"

#include "directory/Directory.h"
#include "directory/ReadError.h"
#include "directory/RecordSearch.h"
#include "directory/RowText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int kListBuffer = 260;  // what the list view hands out for a cell's text

// The two ways in: LoadDirectoryBytes on the case's strings, or LoadDirectoryFiles on a folder
// they were written to.
enum class Source { bytes, folder };

class BadFileLoad : public testing::TestWithParam<std::tuple<std::size_t, Source>> {
protected:
    const BadFileCase& Case() const { return BadFileCases()[std::get<0>(GetParam())]; }

    // Loads the case; the read error, if any, is kept in error.
    LoadResult Load(Directory& directory, std::optional<ReadError>& error)
    {
        const BadFileCase& c = Case();
        try {
            // value_or turns a missing file into an empty one, which is a different case; the test
            // skips such cases before it gets here.
            if (std::get<1>(GetParam()) == Source::bytes) {
                return LoadDirectoryBytes(c.recordBytes.value_or(""), c.streetBytes.value_or(""), directory);
            }
            // folder is set only on this path, and TearDown removes it only if it is set.
            folder = UniqueTempPath("kesto-bad-file-" + std::to_string(std::get<0>(GetParam())));
            std::filesystem::create_directories(folder);
            WriteCaseFiles(c, folder);
            return LoadDirectoryFiles(folder, directory);
        } catch (const ReadError& e) {
            // Kept rather than failed on, since a case may expect it. The empty result returned
            // below then says nothing, and the test does not read its outcome.
            error = e;
        }
        return {};
    }

    void TearDown() override
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
};

TEST_P(BadFileLoad, GivesItsErrorOrItsRows)
{
    const BadFileCase& c = Case();
    if (std::get<1>(GetParam()) == Source::bytes && c.outcome != LoadOutcome::loaded)
        GTEST_SKIP() << "a missing file exists only in a folder";

    auto directory = std::make_unique<Directory>();
    // A mark that shows whether the street names were written at all: a street file never read
    // leaves it, one read in part must replace it everywhere, with empty names after the break.
    for (std::string& name : directory->streets.names)
        name = "untouched";
    std::optional<ReadError> error;
    LoadResult result;
    std::size_t largest = 0;
    {
        // The probe covers the load alone and is read before its scope ends, so the expectations
        // below add nothing to the figure.
        AllocationProbe probe;
        result = Load(*directory, error);
        largest = probe.Largest();
    }

    // Must stop here on a mismatch, because error is dereferenced below.
    ASSERT_EQ(error.has_value(), c.error.has_value()) << (error ? error->what() : "no read error");
    if (c.error) {
        EXPECT_EQ(error->fileName(), c.error->fileName);
        EXPECT_EQ(error->offset(), c.error->offset);
        EXPECT_EQ(error->reading(), c.error->reading);
        EXPECT_EQ(error->problem(), c.error->problem);
        EXPECT_EQ(std::string(error->what()), c.error->Message());
    } else {
        EXPECT_EQ(result.outcome, c.outcome);
    }
    if (c.mostBytesAllocated) {
        EXPECT_LT(largest, c.mostBytesAllocated);
    }
    EXPECT_EQ(directory->records.loadedCount(), c.recordsLoaded);
    // Whatever happened, every row names a record, and only a loaded one shows.
    for (std::size_t i = 0; i < kRecordCount; ++i)
        ASSERT_EQ(directory->results.entries[i], i);
    // The first row past the loaded ones must have no text: with 5 records loaded, rows 0 to 4 are
    // filled and row 5 is asked.
    if (c.recordsLoaded < kRecordCount) {
        EXPECT_FALSE(CellText(*directory, static_cast<int>(c.recordsLoaded), kNameColumn));
    }
    // With nothing loaded there is no last record, and recordsLoaded - 1 would wrap round. The
    // last one kept must be whole, with the phone and street index of the undamaged data.
    if (c.recordsLoaded > 0 && c.recordsLoaded < kRecordCount) {
        const std::size_t last = c.recordsLoaded - 1;
        EXPECT_EQ(CellText(*directory, static_cast<int>(last), kPhoneColumn), MatrixRecord(last).phone);
        EXPECT_EQ(directory->records.streetIndex(last), MatrixRecord(last).streetIndex);
    }
    // The street names: untouched when UUUU.str is never read, else those read.
    for (std::size_t i = 0; i < kStreetCount; ++i) {
        // With 3 streets read, streets 0 to 2 have their names and the rest are empty, no longer
        // "untouched".
        const std::string expected = !c.streetsRead ? "untouched" : i < *c.streetsRead ? MatrixStreet(i) : "";
        ASSERT_EQ(directory->streets.names[i], expected) << "street " << i;
    }

    if (c.error || c.outcome != LoadOutcome::loaded)
        return;
    EXPECT_EQ(result.recordTrailingBytes, c.recordTrailingBytes);
    EXPECT_EQ(result.streetTrailingBytes, c.streetTrailingBytes);
    // Done before the searches, while results still lists every record in order, so that row r is
    // record r.
    for (const ExpectedRow& row : c.rows) {
        SCOPED_TRACE("record " + std::to_string(row.record));
        const int r = static_cast<int>(row.record);
        EXPECT_EQ(CellText(*directory, r, kNameColumn), row.name);
        EXPECT_EQ(CellText(*directory, r, kPhoneColumn), row.phone);
        EXPECT_EQ(CellText(*directory, r, kAddressColumn), row.address);
        const auto name = CellText(*directory, r, kNameColumn);
        // The buffer's last place is for the terminator: 260 leaves 259 characters.
        EXPECT_EQ(CutForBuffer(name.value_or(""), kListBuffer), row.name.substr(0, kListBuffer - 1));
    }
    for (const ExpectedSearch& search : c.searches) {
        SCOPED_TRACE("phone " + search.criteria.phoneText + ", street " + search.criteria.streetText +
                     (search.criteria.similar ? ", similar" : ", exact"));
        // Overwrites results, whose first count entries are then the hits of this search.
        ScanRecords(search.criteria, directory->records, directory->streets, directory->results);
        std::vector<std::size_t> hits(directory->results.entries.begin(),
                                      directory->results.entries.begin() + directory->results.count);
        EXPECT_EQ(hits, search.hits);
    }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<std::size_t, Source>>& info)
{
    // The suffix tells the two sources of one case apart: case 4 named "a-b" becomes 4_a_b_bytes
    // and 4_a_b_folder.
    std::string name = BadFileCases()[std::get<0>(info.param)].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return std::to_string(std::get<0>(info.param)) + "_" + name +
           (std::get<1>(info.param) == Source::bytes ? "_bytes" : "_folder");
}

// Combine pairs every case index with both sources, so each case gives two tests.
INSTANTIATE_TEST_SUITE_P(Matrix, BadFileLoad,
                         testing::Combine(testing::Range<std::size_t>(0, BadFileCases().size()),
                                          testing::Values(Source::bytes, Source::folder)),
                         CaseName);

}  // namespace
