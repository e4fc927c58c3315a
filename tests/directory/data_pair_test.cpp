// The pair reader against a writer stopped at each of its steps: whatever the
// writer does at each point of the read, the files read are the old pair or
// the new one, byte for byte.
#include "directory/DataPair.h"
#include "directory/ReplacementMarker.h"

#include "tests/UniqueTemp.h"
#include "tools/SampleGenerator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = "kesto-1-2";

std::string Bytes(FileSource& file)
{
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    bytes.resize(file.read(bytes.data(), bytes.size()));
    char extra = 0;
    if (file.read(&extra, 1) != 0)
        bytes += "(more than its size)";
    return bytes;
}

void Write(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// On Windows a name cannot be taken from a file the reader holds open: the
// writer's rename fails there, and the writer undoes what it began.
bool Rename(const fs::path& from, const fs::path& to)
{
    std::error_code failed;
    fs::rename(from, to, failed);
#ifndef _WIN32
    EXPECT_FALSE(failed) << failed.message();
#endif
    return !failed;
}

class DataPairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder_);
        const SampleDirectory one = GenerateSample(1), two = GenerateSample(2);
        old_ = {one.recordBytes, one.streetBytes};
        // The new streets differ in length too, so that a size taken from the wrong file shows.
        new_ = {two.recordBytes, two.streetBytes + "tail"};
    }
    void TearDown() override { fs::remove_all(folder_); }

    DataFilePaths files() const { return DataFilePathsIn(folder_); }
    fs::path temporary(const char* name) const { return TemporaryPathFor(folder_ / name, kSuffix); }

    // The writer's steps, in its order; step 0 puts the old pair in place.
    // A step that fails ends the writer's run: the first rename failing, it
    // takes its marker and new files away again.
    std::vector<std::function<bool()>> steps()
    {
        return {
            [this] {
                for (const fs::directory_entry& entry : fs::directory_iterator(folder_))
                    fs::remove(entry.path());
                Write(folder_ / kRecordFileName, old_.first);
                Write(folder_ / kStreetFileName, old_.second);
                return true;
            },
            [this] { return Write(temporary(kRecordFileName), new_.first), true; },
            [this] { return Write(temporary(kStreetFileName), new_.second), true; },
            [this] {
                return Write(folder_ / kReplacementMarker, MarkerText({kSuffix, kRecordFileName, kStreetFileName})), true;
            },
            [this] {
                if (Rename(temporary(kRecordFileName), folder_ / kRecordFileName))
                    return true;
                for (const fs::path& made : {folder_ / kReplacementMarker, temporary(kRecordFileName), temporary(kStreetFileName)})
                    fs::remove(made);
                return false;
            },
            [this] { return Rename(temporary(kStreetFileName), folder_ / kStreetFileName); },
            [this] { return fs::remove(folder_ / kReplacementMarker), true; },
        };
    }

    std::pair<std::string, std::string> read(PairReadHook hook = nullptr, void* context = nullptr)
    {
        OpenedPair pair = OpenDataPair(files(), PairChoice::newest, hook, context);
        EXPECT_TRUE(pair.settled);
        EXPECT_TRUE(pair.records.isOpen() && pair.streets.isOpen());
        if (!pair.records.isOpen() || !pair.streets.isOpen())
            return {};
        return {Bytes(pair.records), Bytes(pair.streets)};
    }

    void expectWhole(const std::pair<std::string, std::string>& got, const std::string& where)
    {
        EXPECT_TRUE(got == old_ || got == new_) << where << ": records "
                                                << (got.first == old_.first ? "old" : got.first == new_.first ? "new" : "?")
                                                << ", streets "
                                                << (got.second == old_.second ? "old"
                                                    : got.second == new_.second ? "new" : "?");
    }

    fs::path folder_ = UniqueTempPath("kesto-pair");
    std::pair<std::string, std::string> old_, new_;
};

// What the writer does when the reader reaches a point: one step, or all the rest.
struct Interruption {
    PairReadPoint point;
    std::vector<std::function<bool()>> actions;
    bool done = false;
};

void Interrupt(PairReadPoint point, void* context)
{
    auto& interruption = *static_cast<Interruption*>(context);
    if (interruption.done || point != interruption.point)
        return;
    interruption.done = true;
    for (const auto& action : interruption.actions)
        if (!action())
            return;
}

TEST_F(DataPairTest, EveryStateOfTheWriterReadsAsOnePair)
{
    const auto writer = steps();
    for (std::size_t reached = 0; reached < writer.size(); ++reached) {
        writer[reached]();
        // The marker in place means both new files are whole: from then on the new pair is read.
        const bool markerPlaced = reached >= 3;
        EXPECT_EQ(read(), markerPlaced ? new_ : old_) << "after step " << reached;
    }
}

TEST_F(DataPairTest, AWriterMovingDuringTheReadNeverMixesThePair)
{
    const auto writer = steps();
    for (const PairReadPoint point : {PairReadPoint::looked, PairReadPoint::recordsOpened, PairReadPoint::streetsOpened})
        for (std::size_t step = 1; step < writer.size(); ++step)
            for (const bool toTheEnd : {false, true}) {
                for (std::size_t before = 0; before < step; ++before)
                    writer[before]();
                Interruption interruption{point, {}};
                for (std::size_t next = step; next < (toTheEnd ? writer.size() : step + 1); ++next)
                    interruption.actions.push_back(writer[next]);
                const auto got = read(Interrupt, &interruption);
                expectWhole(got, "step " + std::to_string(step) + " at point " +
                                     std::to_string(static_cast<int>(point)) + (toTheEnd ? " to the end" : ""));
                EXPECT_TRUE(interruption.done);
            }
}

TEST_F(DataPairTest, TheSizeIsTheOpenFilesOwn)
{
#ifdef _WIN32
    GTEST_SKIP() << "an open file's name cannot be given to another file there";
#endif
    steps()[0]();
    Interruption interruption{PairReadPoint::streetsOpened,
                              {[this] {
                                  Write(folder_ / "other", new_.second);
                                  return Rename(folder_ / "other", folder_ / kStreetFileName);
                              }}};
    OpenedPair pair = OpenDataPair(files(), PairChoice::newest, Interrupt, &interruption);
    // The look after the open saw the rename: the pair opened again is the one there now.
    ASSERT_TRUE(pair.settled);
    EXPECT_EQ(pair.streets.size(), new_.second.size());
    EXPECT_EQ(Bytes(pair.streets), new_.second);
    FileSource opened(folder_ / kRecordFileName);
    fs::remove(folder_ / kRecordFileName);
    Write(folder_ / kRecordFileName, "short");
    EXPECT_EQ(opened.size(), old_.first.size());
    EXPECT_EQ(Bytes(opened), old_.first);
}

TEST_F(DataPairTest, AMarkerNotOursIsReadPast)
{
    steps()[0]();
    for (const std::string& text : {std::string("payload\0/etc/passwd\0x\0", 23),
                                   std::string("kesto-replacing 1\nkesto-1-2\n../test.TTT\nUUUU.str\n"),
                                   std::string("kesto-replacing 1\n/abs\ntest.TTT\nUUUU.str\n")}) {
        Write(folder_ / kReplacementMarker, text);
        EXPECT_EQ(read(), old_);
    }
}

TEST_F(DataPairTest, ANewPairThatIsDamagedFallsBackToTheOldOne)
{
    const auto writer = steps();
    for (std::size_t step = 0; step <= 3; ++step)
        writer[step]();
    Write(temporary(kStreetFileName), "x");
    const std::pair<std::string, std::string> got = ReadDataPair(files(), [&](OpenedPair& pair) {
        std::string streets = Bytes(pair.streets);
        if (streets.size() < 2)
            throw ReadError(kStreetFileName, 0, "cut");
        return std::pair{Bytes(pair.records), streets};
    });
    EXPECT_EQ(got, old_);
}

TEST(ReplacementMarker, OnlyOurOwnTextIsAMarker)
{
    const ReplacementMarker ours{"kesto-12-345", "test.ttt", "UUUU.STR"};
    const std::optional<ReplacementMarker> parsed = ParseMarker(MarkerText(ours));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->suffix, ours.suffix);
    EXPECT_EQ(parsed->records, ours.records);
    EXPECT_EQ(parsed->streets, ours.streets);
    for (const std::string& text :
         {std::string(), MarkerText({"kesto-12-345", "UUUU.str", "test.TTT"}), MarkerText({"kesto-12", "test.TTT", "UUUU.str"}),
          MarkerText({"kesto-1-2/..", "test.TTT", "UUUU.str"}), MarkerText({"kesto-1-2", "./test.TTT", "UUUU.str"}),
          MarkerText(ours) + "extra\n", MarkerText(ours).substr(0, MarkerText(ours).size() - 1)})
        EXPECT_FALSE(ParseMarker(text)) << text;
}

}  // namespace
