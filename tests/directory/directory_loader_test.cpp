// The loader on well-formed files. Damaged and missing files, through the
// loader, kesto-cli and the window alike: tests/robustness/BadFileMatrix.
#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/FileSearch.h"
#include "directory/ReadError.h"
#include "directory/RowText.h"
#include "tests/directory/SampleFiles.h"
#include "tests/UniqueTemp.h"
#include "tools/ArchiveWriter.h"
#include "tools/SampleGenerator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

void ExpectRecord(const RecordTable& records, std::size_t index, const SubscriberRecord& expected)
{
    SCOPED_TRACE("record " + std::to_string(index));
    const SubscriberRecord r = records.record(index);
    EXPECT_EQ(r.streetIndex, expected.streetIndex);
    EXPECT_EQ(r.house, expected.house);
    EXPECT_EQ(r.houseSuffix, expected.houseSuffix);
    EXPECT_EQ(r.building, expected.building);
    EXPECT_EQ(r.apartment, expected.apartment);
    EXPECT_EQ(r.phone, expected.phone);
    EXPECT_EQ(r.name, expected.name);
}

bool IsIdentity(const ResultList& results)
{
    for (std::size_t i = 0; i < results.entries.size(); ++i)
        if (results.entries[i] != i)
            return false;
    return true;
}

TEST(ReadRecords, ReadsTheExampleRecord)
{
    const std::string bytes =
        "\x03\x00\x02\x31\x32\x00\x01\x30\x10\x00\x06\x31\x32\x33\x34\x35\x36\x06\xC0\xEF\xF2\xE5\xEA\xE0"s;
    ASSERT_EQ(bytes.size(), 24u);
    ASSERT_EQ(bytes, SampleRecords()[0].bytes);
    const std::string file = RecordFileBytes(kRecordCount);
    ASSERT_EQ(file.compare(0, 24, bytes), 0);

    auto d = std::make_unique<Directory>();
    MemorySource source(file);
    ArchiveReader archive(source, kRecordFileName, kRecordBufferSize);
    ReadRecords(archive, d->records);
    ExpectRecord(d->records, 0, {3, "12", "", "0", 16, "123456", "\xC0\xEF\xF2\xE5\xEA\xE0"});
}

TEST(LoadDirectoryBytes, LoadsFullFilesAndIgnoresTrailingBytes)
{
    auto d = std::make_unique<Directory>();
    d->results.count = 9;
    const LoadResult result = LoadDirectoryBytes(RecordFileBytes(kRecordCount, "\x05garbage"),
                                                 StreetFileBytes(kStreetCount + 3, "\xFF"), *d);
    EXPECT_EQ(result.outcome, LoadOutcome::loaded);
    EXPECT_EQ(result.recordTrailingBytes, 8u);
    EXPECT_EQ(result.streetTrailingBytes,
              StreetFileBytes(kStreetCount + 3, "\xFF").size() - StreetFileBytes(kStreetCount).size());
    EXPECT_EQ(result.wideTexts, kRecordCount / 4 * 3);  // three in every fourth record
    ASSERT_EQ(d->records.loadedCount(), kRecordCount);
    const auto& samples = SampleRecords();
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{27131},
                          std::size_t{27132}, std::size_t{27133}, std::size_t{27134}})
        ExpectRecord(d->records, i, samples[i % samples.size()].stored);
    for (std::size_t i = 0; i < kStreetCount; ++i)
        EXPECT_EQ(d->streets.names[i], SampleStreetName(i));
    EXPECT_TRUE(IsIdentity(d->results));
    EXPECT_EQ(d->results.count, 9) << "the count is the search's";
}

TEST(LoadDirectoryBytes, StreetIndexBeyondTheTableIsStoredAsRead)
{
    std::string file;
    for (std::uint16_t street : {91, 65535, 90})
        AppendRecord(file, {street, "1", "", "0", 0, "", ""});
    file = file + RecordFileBytes(kRecordCount - 3);
    auto d = std::make_unique<Directory>();
    LoadDirectoryBytes(file, StreetFileBytes(kStreetCount), *d);
    EXPECT_EQ(d->records.streetIndex(0), 91);
    EXPECT_EQ(d->records.streetIndex(1), 65535);
    EXPECT_EQ(ComposeAddress(*d, 0), "  \xE4.1 ");
    EXPECT_EQ(ComposeAddress(*d, 1), "  \xE4.1 ");
    EXPECT_EQ(ComposeAddress(*d, 2), SampleStreetName(90) + "  \xE4.1 ");
}

// The loader takes runs of records with one-byte prefixes straight from its
// buffer, a record near the buffer's end on its own, and any other through
// the reader's own steps; a 16-byte buffer never holds a whole record, so it
// reads every record the last way, and a 4096-byte one ends a run every few
// dozen records, with a record across the buffer's end.
std::unique_ptr<Directory> ReadWithBuffer(const std::string& file, std::size_t bufferSize)
{
    auto d = std::make_unique<Directory>();
    MemorySource source(file);
    ArchiveReader archive(source, kRecordFileName, bufferSize);
    ReadRecords(archive, d->records);
    return d;
}

TEST(ReadRecords, EveryRecordReadsTheSameWhateverTheBuffer)
{
    const std::string longest(254, '\xE0');  // the longest text with a one-byte prefix
    const std::string longer(255, '\xE1');   // FF FF 00: after four short texts of the same record
    std::vector<SampleRecord> cases = SampleRecords();
    for (const auto& [written, stored] : std::vector<std::pair<SubscriberRecord, SubscriberRecord>>{
             {{1, "97 ", "", "  3  ", 71, "304682", longest}, {1, "97", "", "3", 71, "304682", longest}},
             {{2, " 1", " a ", " ", 2, " ", " "}, {2, " 1", " a ", "", 2, " ", " "}},
             {{4, "5", "", "0", 9, "1", longer}, {4, "5", "", "0", 9, "1", longer}},
             {{65535, "", "", "", 65535, "", ""}, {65535, "", "", "", 65535, "", ""}},
             // An empty building before an apartment whose first byte is a blank.
             {{5, "", "", "", 32, "1", "2"}, {5, "", "", "", 32, "1", "2"}},
             // Texts at the sizes where the run's moves change: 16, 17, 32, 33.
             {{6, " ", "", "0 ", 0, std::string(16, '6'), std::string(17, '7')},
              {6, "", "", "0", 0, std::string(16, '6'), std::string(17, '7')}},
             {{7, std::string(32, '3'), std::string(33, '4'), std::string(32, 'b') + " ", 8, std::string(33, 'p'),
               std::string(32, 'n')},
              {7, std::string(32, '3'), std::string(33, '4'), std::string(32, 'b'), 8, std::string(33, 'p'),
               std::string(32, 'n')}},
         }) {
        SampleRecord sample{{}, stored};
        AppendRecord(sample.bytes, written);
        cases.push_back(sample);
    }
    std::string file;
    for (std::size_t i = 0; i < kRecordCount; ++i)
        file += cases[i % cases.size()].bytes;
    for (std::size_t bufferSize : {kRecordBufferSize, std::size_t{16}, std::size_t{1000}, std::size_t{4096}}) {
        SCOPED_TRACE("buffer " + std::to_string(bufferSize));
        const auto d = ReadWithBuffer(file, bufferSize);
        ASSERT_EQ(d->records.loadedCount(), kRecordCount);
        for (std::size_t i = 0; i < kRecordCount; ++i)
            ExpectRecord(d->records, i, cases[i % cases.size()].stored);
    }
}

TEST(ReadRecords, TheSampleReadsTheSameWhateverTheBuffer)
{
    const SampleDirectory sample = GenerateSample(7);
    const auto steps = ReadWithBuffer(sample.recordBytes, 16);
    for (std::size_t bufferSize : {kRecordBufferSize, std::size_t{4096}}) {
        SCOPED_TRACE("buffer " + std::to_string(bufferSize));
        const auto runs = ReadWithBuffer(sample.recordBytes, bufferSize);
        for (std::size_t i = 0; i < kRecordCount; ++i)
            ExpectRecord(runs->records, i, steps->records.record(i));
    }
}

class LoadDirectoryFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = UniqueTempPath("kesto-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::unique_ptr<Directory> d_ = std::make_unique<Directory>();
};

TEST_F(LoadDirectoryFilesTest, FolderInPlaceOfAFileIsNotOpened)
{
    std::filesystem::create_directory(folder_ / "test.TTT");
    EXPECT_EQ(LoadDirectoryFiles(folder_, *d_).outcome, LoadOutcome::recordFileNotOpened);
}

// The searches straight from the files open them and fail as the loader
// does, whatever they would find and however few hits they are to keep: a
// file cut anywhere is read to the break, even after the hits asked for.
TEST_F(LoadDirectoryFilesTest, FileSearchFailsAsTheLoaderDoes)
{
    const SampleDirectory sample = GenerateSample(3);
    const std::string& records = sample.recordBytes;
    const std::string& streets = sample.streetBytes;
    struct Case {
        const char* label;
        std::optional<std::string> recordFile, streetFile;  // nullopt: no such file
    };
    const Case cases[] = {
        {"whole", records, streets},
        {"records cut in an early range", records.substr(0, records.size() / 10), streets},
        {"records cut in the last range", records.substr(0, records.size() - 5), streets},
        {"streets cut", records, streets.substr(0, streets.size() - 2)},
        {"records and streets cut", records.substr(0, records.size() / 10), streets.substr(0, streets.size() - 2)},
        {"no record file", std::nullopt, streets},
        {"no street file", records, std::nullopt},
    };
    const auto run = [](auto&& load) -> std::pair<std::optional<LoadOutcome>, std::string> {
        try {
            return {load(), ""};
        } catch (const ReadError& error) {
            return {std::nullopt, error.what()};
        }
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        if (c.recordFile)
            std::ofstream(folder_ / kRecordFileName, std::ios::binary) << *c.recordFile;
        if (c.streetFile)
            std::ofstream(folder_ / kStreetFileName, std::ios::binary) << *c.streetFile;
        const auto loaded = run([&] { return LoadDirectoryFiles(folder_, *d_).outcome; });
        for (std::size_t limit : {kRecordCount, std::size_t{1}}) {
            const auto searched = run([&] { return SearchDirectoryFiles(folder_, {}, limit)->outcome; });
            EXPECT_EQ(searched, loaded) << c.label << ", limit " << limit;
        }
        // A forgiving find reads the streets first, but tells the record file's error first all the same.
        for (const std::string& query : {W("Иванов"), std::string("*"), std::string("12")}) {
            const auto found = run([&] { return FindInDirectoryFiles(DataFilePathsIn(folder_), query)->outcome; });
            EXPECT_EQ(found, loaded) << c.label << ", find " << query;
        }
    }
}

}  // namespace
