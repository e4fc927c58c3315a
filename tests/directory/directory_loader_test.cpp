#include "tests/directory/SampleFiles.h"
#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/ReadError.h"
#include "directory/RowText.h"
#include "tools/ArchiveWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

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

TEST(LoadDirectoryBytes, FileOneRecordShortFailsAtItsEnd)
{
    auto d = std::make_unique<Directory>();
    d->streets.names[0] = "untouched";
    const std::string file = RecordFileBytes(kRecordCount - 1);
    try {
        LoadDirectoryBytes(file, StreetFileBytes(kStreetCount), *d);
        FAIL() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.fileName(), "test.TTT");
        EXPECT_EQ(error.offset(), file.size());
        EXPECT_EQ(error.reading(), "запись 27134, поле «номер улицы»");
        EXPECT_NE(std::string(error.what()).find("test.TTT"), std::string::npos);
    }
    EXPECT_EQ(d->records.loadedCount(), kRecordCount - 1);
    ExpectRecord(d->records, 27133, SampleRecords()[27133 % SampleRecords().size()].stored);
    EXPECT_EQ(d->streets.names[0], "untouched");
    EXPECT_TRUE(IsIdentity(d->results)) << "set before reading";
    // The record that is not there shows nothing.
    EXPECT_FALSE(CellText(*d, 27134, kNameColumn));
    EXPECT_TRUE(CellText(*d, 27133, kNameColumn));
}

TEST(LoadDirectoryBytes, DamageInsideARecordNamesRecordAndField)
{
    const struct {
        const char* label;
        std::string tail;  // appended after 5 whole records
        std::string reading;
    } cases[] = {
        {"cut inside the name", "\x01\x00\x01\x31\x00\x01\x30\x02\x00\x00\x05" "ab"s, "запись 5, поле «Ф.И.О./название»"},
        {"4 GB house length", "\x01\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF"s + std::string(1000, 'x'), "запись 5, поле «дом»"},
        {"second wide marker in the building",
         "\x01\x00\x00\x00\xFF\xFE\xFF\xFF\xFE\xFF\x01\x30\x00"s, "запись 5, поле «корпус»"},
        {"cut inside the apartment", "\x01\x00\x00\x00\x00\x07"s, "запись 5, поле «квартира»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto d = std::make_unique<Directory>();
        const std::string head = RecordFileBytes(5);
        try {
            LoadDirectoryBytes(head + c.tail, StreetFileBytes(kStreetCount), *d);
            FAIL() << "no error";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.reading(), c.reading);
            EXPECT_GT(error.offset(), head.size());
            EXPECT_NE(std::string(error.what()).find(c.reading), std::string::npos) << error.what();
        }
        EXPECT_EQ(d->records.loadedCount(), 5u);
    }
}

TEST(LoadDirectoryBytes, ShortStreetFileNamesTheStreet)
{
    auto d = std::make_unique<Directory>();
    const std::string streets = StreetFileBytes(kStreetCount - 1);
    try {
        LoadDirectoryBytes(RecordFileBytes(kRecordCount), streets, *d);
        FAIL() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.fileName(), "UUUU.str");
        EXPECT_EQ(error.offset(), streets.size());
        EXPECT_EQ(error.reading(), "название улицы 90");
    }
    EXPECT_EQ(d->records.loadedCount(), kRecordCount);
    EXPECT_EQ(d->streets.names[89], SampleStreetName(89));
    EXPECT_EQ(d->streets.names[90], "");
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

class LoadDirectoryFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("kesto-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    void write(const char* name, const std::string& bytes)
    {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }

    std::filesystem::path folder_;
    std::unique_ptr<Directory> d_ = std::make_unique<Directory>();
};

TEST_F(LoadDirectoryFilesTest, LoadsBothFiles)
{
    write("test.TTT", RecordFileBytes(kRecordCount, "tail"));
    write("UUUU.str", StreetFileBytes(kStreetCount));
    const LoadResult result = LoadDirectoryFiles(folder_, *d_);
    EXPECT_EQ(result.outcome, LoadOutcome::loaded);
    EXPECT_EQ(result.recordTrailingBytes, 4u);
    EXPECT_EQ(result.streetTrailingBytes, 0u);
    EXPECT_EQ(d_->records.loadedCount(), kRecordCount);
    ExpectRecord(d_->records, 27134, SampleRecords()[27134 % SampleRecords().size()].stored);
    EXPECT_EQ(d_->streets.names[90], SampleStreetName(90));
    EXPECT_TRUE(IsIdentity(d_->results));
}

TEST_F(LoadDirectoryFilesTest, MissingRecordFileOpensNoStreetFile)
{
    write("UUUU.str", StreetFileBytes(kStreetCount));
    d_->streets.names[0] = "untouched";
    const LoadResult result = LoadDirectoryFiles(folder_, *d_);
    EXPECT_EQ(result.outcome, LoadOutcome::recordFileNotOpened);
    EXPECT_EQ(d_->records.loadedCount(), 0u);
    EXPECT_EQ(d_->streets.names[0], "untouched");
    EXPECT_TRUE(IsIdentity(d_->results));
    EXPECT_FALSE(CellText(*d_, 0, kNameColumn));
}

TEST_F(LoadDirectoryFilesTest, MissingStreetFileKeepsTheRecords)
{
    write("test.TTT", RecordFileBytes(kRecordCount));
    const LoadResult result = LoadDirectoryFiles(folder_, *d_);
    EXPECT_EQ(result.outcome, LoadOutcome::streetFileNotOpened);
    EXPECT_EQ(d_->records.loadedCount(), kRecordCount);
    EXPECT_TRUE(IsIdentity(d_->results));
}

TEST_F(LoadDirectoryFilesTest, FolderInPlaceOfAFileIsNotOpened)
{
    std::filesystem::create_directory(folder_ / "test.TTT");
    EXPECT_EQ(LoadDirectoryFiles(folder_, *d_).outcome,
              LoadOutcome::recordFileNotOpened);
}

TEST_F(LoadDirectoryFilesTest, DamagedFileOnDiskThrowsNamingIt)
{
    write("test.TTT", RecordFileBytes(kRecordCount));
    write("UUUU.str", StreetFileBytes(3) + "\x09" "abc");
    EXPECT_THROW(
        {
            try {
                LoadDirectoryFiles(folder_, *d_);
            } catch (const ReadError& error) {
                EXPECT_EQ(error.fileName(), "UUUU.str");
                EXPECT_EQ(error.reading(), "название улицы 3");
                throw;
            }
        },
        ReadError);
}

}  // namespace
