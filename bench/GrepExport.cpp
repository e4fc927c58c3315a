/*
 * Turns each bench search into its own pattern file. The criteria texts pass in a fixed order
 * through one lambda, which drops wildcards and writes the others as UTF-8 lines, with or without
 * tabs around them.
 */
#include "bench/GrepExport.h"

#include "directory/Cp1251.h"
#include "directory/RecordSearch.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

void WritePatterns(const NamedSearch& search, const std::filesystem::path& file)
{
    std::ofstream out(file, std::ios::binary);
    const SearchCriteria& c = search.criteria;
    bool any = false;
    auto stage = [&](const std::string& text, bool similar) {
        if (IsWildcard(text))
            return;
        any = true;
        if (similar)
            out << Cp1251ToUtf8(text) << '\n';
        else
            out << '\t' << Cp1251ToUtf8(text) << "\t\n";
    };
    stage(c.phoneText, c.similar);
    stage(c.nameText, c.similar);
    // The street is matched exactly even in a similar search, as SqliteDirectory::prepare does.
    stage(c.streetText, false);
    stage(c.houseText, c.similar);
    stage(c.buildingText, c.similar);
    stage(c.apartmentText, c.similar);
    if (!any)
        out << '\n';  // the empty string: every line
    // A failed open leaves the stream in an error state too, so this test also catches a file that
    // could not be created.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void WriteGrepPatterns(const BenchDirectory& bench, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (const NamedSearch& search : bench.searches)
        WritePatterns(search, folder / (search.slug + ".patterns"));
}
