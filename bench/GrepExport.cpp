#include "GrepExport.h"

#include "../directory/Cp1251.h"
#include "../directory/RecordSearch.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// Tabs and line breaks inside a text would split its line; they become blanks.
std::string Field(std::string_view cp1251)
{
    std::string text = Cp1251ToUtf8(cp1251);
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

void WriteRows(const BenchDirectory& bench, const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary);
    const RecordTable& records = bench.records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        out << '\t' << Field(records.text(TextField::phone, i)) << '\t'
            << Field(bench.streets.nameAt(records.streetIndex(i))) << '\t' << Field(records.text(TextField::house, i))
            << '\t' << Field(records.text(TextField::houseSuffix, i)) << '\t'
            << Field(records.text(TextField::building, i)) << '\t' << Field(records.text(TextField::apartment, i))
            << '\t' << Field(records.text(TextField::name, i)) << "\t\n";
    }
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void WritePatterns(const NamedSearch& search, const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary);
    const SearchCriteria& c = search.criteria;
    bool any = false;
    auto stage = [&](const std::string& text, bool similar) {
        if (IsWildcard(text))
            return;
        any = true;
        out << (similar ? Field(text) : '\t' + Field(text) + '\t') << '\n';
    };
    stage(c.phoneText, c.similar);
    stage(c.nameText, c.similar);
    stage(c.streetText, false);
    stage(c.houseText, c.similar);
    stage(c.buildingText, c.similar);
    stage(c.apartmentText, c.similar);
    if (!any)
        out << '\n';  // the empty string: every line
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void WriteGrepExport(const BenchDirectory& bench, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    WriteRows(bench, folder / "directory.tsv");
    for (const NamedSearch& search : bench.searches)
        WritePatterns(search, folder / (search.slug + ".patterns"));
}
