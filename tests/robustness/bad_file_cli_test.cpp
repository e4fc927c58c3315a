// The bad-file matrix through kesto-cli, in-process: a damaged directory
// ends the search with exit code 2 and the error as the only message; a
// sound one prints the right rows and finds the right records.
#include "tests/robustness/BadFileMatrix.h"
#include "tests/UniqueTemp.h"

#include "cli/RunCli.h"
#include "directory/Cp1251.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one in-process RunCli call gave back, with the two streams kept apart so that each can be
// checked for being empty.
struct CliRun {
    int exitCode = 0;
    std::string out;
    std::string err;
};

class BadFileCli : public testing::TestWithParam<std::size_t> {
protected:
    // GetParam is an index into the table, which is built once, so the reference stays valid for
    // the whole test.
    const BadFileCase& Case() const { return BadFileCases()[GetParam()]; }

    void SetUp() override
    {
        folder = UniqueTempPath("kesto-bad-file-cli-" + std::to_string(GetParam()));
        std::filesystem::create_directories(folder);
        WriteCaseFiles(Case(), folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // kesto-cli search --data <folder> <criteria...>; criteria texts in Windows-1251.
    CliRun Search(const SearchCriteria& criteria) const
    {
        std::vector<std::string> args = {"search", "--data", folder.string()};
        if (!criteria.similar)
            args.push_back("--exact");
        // "*" is not passed, so a wildcard field is tested as an absent option, while an empty
        // text is passed, as in "--house=". Option and value share one argument, and the value
        // goes over as UTF-8.
        const auto add = [&](const char* option, const std::string& text) {
            if (text != "*")
                args.push_back(std::string(option) + "=" + Cp1251ToUtf8(text));
        };
        add("--phone", criteria.phoneText);
        add("--name", criteria.nameText);
        add("--street", criteria.streetText);
        add("--house", criteria.houseText);
        add("--building", criteria.buildingText);
        add("--apartment", criteria.apartmentText);
        std::ostringstream out, err;
        CliRun run;
        run.exitCode = RunCli(args, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    std::filesystem::path folder;
};

std::vector<std::size_t> IndicesOf(const std::string& tsv)
{
    // Takes the number before the first tab of each line: a line that starts with 7 and a tab
    // gives 7. A line without a leading number makes std::stoul throw, which fails the test; empty
    // output gives an empty list.
    std::vector<std::size_t> indices;
    std::istringstream lines(tsv);
    for (std::string line; std::getline(lines, line);)
        indices.push_back(std::stoul(line.substr(0, line.find('\t'))));
    return indices;
}

TEST_P(BadFileCli, ExitsWithTheErrorOrPrintsTheRows)
{
    const BadFileCase& c = Case();
    // The default criteria are the wildcard search: a sound directory must print every record, a
    // damaged one nothing.
    const CliRun wildcard = Search(SearchCriteria{});
    if (c.error || c.outcome != LoadOutcome::loaded) {
        std::string message;
        if (c.error)
            message = c.error->Message();
        else
            message = c.outcome == LoadOutcome::recordFileNotOpened ? "ERROR: проблемы с файлом test.TTT"
                                                                     : "ERROR: проблемы с файлом UUUU.str";
        EXPECT_EQ(wildcard.exitCode, 2);
        // A file not opened: the program's own line first, then where and why.
        if (c.error)
            EXPECT_EQ(wildcard.err, message + "\n");
        else
            EXPECT_TRUE(wildcard.err.starts_with(message + "\n")) << wildcard.err;
        EXPECT_EQ(wildcard.out, "");
        return;
    }

    EXPECT_EQ(wildcard.exitCode, 0);
    EXPECT_EQ(wildcard.err, "");
    EXPECT_EQ(IndicesOf(wildcard.out).size(), kRecordCount);
    for (const ExpectedRow& row : c.rows) {
        // An exact search by phone must print this record's line and no other, so an expected row
        // needs a phone that no other record has. The phone is compared unconverted, which holds
        // while it is plain ASCII.
        SearchCriteria byPhone;
        byPhone.phoneText = row.phone;
        byPhone.similar = false;
        const CliRun run = Search(byPhone);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, std::to_string(row.record) + "\t" + Cp1251ToUtf8(row.name) + "\t" + row.phone + "\t" +
                               Cp1251ToUtf8(row.address) + "\n");
    }
    for (const ExpectedSearch& search : c.searches) {
        SCOPED_TRACE("phone " + search.criteria.phoneText + ", street " + Cp1251ToUtf8(search.criteria.streetText) +
                     (search.criteria.similar ? ", similar" : ", exact"));
        const CliRun run = Search(search.criteria);
        // Finding nothing is not an error but has its own exit code: no hits give 1, while hits
        // {3, 8} give 0 and must be printed in that order.
        EXPECT_EQ(run.exitCode, search.hits.empty() ? 1 : 0);
        EXPECT_EQ(IndicesOf(run.out), search.hits);
    }
}

std::string CaseName(const testing::TestParamInfo<std::size_t>& info)
{
    // googletest wants only letters, digits and underscores in a name, and names must differ,
    // hence the index in front: case 4 named "a-b" becomes 4_a_b.
    std::string name = BadFileCases()[info.param].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return std::to_string(info.param) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Matrix, BadFileCli, testing::Range<std::size_t>(0, BadFileCases().size()), CaseName);

}  // namespace
