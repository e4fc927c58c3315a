// The window's csv export (ResultsCsv, in the core) and kesto-cli's csv rows
// (WriteRecords) are two writers of one format: each layer keeps its own, and
// this test holds them to the same bytes, the export's byte-order mark aside.

#include "cli/RecordWriter.h"

#include "directory/DirectoryLoader.h"
#include "directory/ResultsCsv.h"
#include "tools/SampleGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string CliCsv(const Directory& directory, const std::vector<std::uint16_t>& indices)
{
    std::ostringstream out;
    WriteRecords(out, directory, indices, OutputFormat::csv, TextEncoding::utf8, RowShape{});
    return std::string(kByteOrderMark) + out.str();
}

// Every loaded record, in file order and backwards.
void ExpectTheSameCsv(const Directory& directory)
{
    std::vector<std::uint16_t> indices(directory.records.loadedCount());
    std::iota(indices.begin(), indices.end(), std::uint16_t{0});
    EXPECT_TRUE(ResultsCsv(directory, indices) == CliCsv(directory, indices)) << "in file order";
    std::reverse(indices.begin(), indices.end());
    EXPECT_TRUE(ResultsCsv(directory, indices) == CliCsv(directory, indices)) << "backwards";
    EXPECT_EQ(ResultsCsv(directory, {}), CliCsv(directory, {})) << "no rows";
}

TEST(CsvWriters, TheWholeSampleGivesTheSameBytes)
{
    const SampleDirectory sample = GenerateSample();
    auto directory = std::make_unique<Directory>();
    LoadDirectoryBytes(sample.recordBytes, sample.streetBytes, *directory);
    ASSERT_EQ(directory->records.loadedCount(), kRecordCount);
    ExpectTheSameCsv(*directory);
}

// Windows-1251 bytes: what a separator, a quote or a line end does to a
// field, in each of the three columns and in the street's name.
TEST(CsvWriters, AwkwardTextsGiveTheSameBytes)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    const std::vector<std::string> texts = {
        "",
        ",",
        "\"",
        "\"\"",
        "a,b",
        "\"quoted\"",
        "line\nbreak",
        "carriage\rreturn",
        "crlf\r\nend",
        "tab\there",
        "back\\slash",
        " spaces at both ends ",
        "semi;colon",
        "\xC5\xEB\xEA\xE8\xED\xE0 \xA8\xB8, \"\xCE\xC0\xCE\"",  // Елкина Ёё, "ОАО"
        "\x98\x88\xB9",                                         // an unassigned byte, the euro, №
        std::string("nul\0inside", 10),
        std::string(300, '"'),
        everyByte,
    };
    auto directory = std::make_unique<Directory>();
    for (std::size_t i = 0; i < texts.size(); ++i)
        directory->streets.names[i] = texts[texts.size() - 1 - i];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        const std::string& other = texts[(i + 5) % texts.size()];
        // Every street index, one beyond the table among them; house, its
        // suffix, building and apartment each set or left out.
        directory->records.append({static_cast<std::uint16_t>(i == 3 ? kStreetCount + 7 : i), i % 2 ? text : "12",
                                   i % 3 ? "" : other, i % 4 ? "0" : text, static_cast<std::uint16_t>(i % 5 ? i : 0),
                                   other, text});
    }
    ExpectTheSameCsv(*directory);
}

}  // namespace
