/*
 * Finds the two data files in a folder whose entries may differ from the expected names in letter
 * case. FindDataFiles asks FindOne for each file, and FindOne chooses among the candidates from
 * NamesDifferingInCase. Both calls share one problem text, and the first problem found is the one
 * kept.
 */
#include "cli/DataFileNames.h"

#include "cli/CliText.h"

#include "directory/Cp1251.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> NamesDifferingInCase(const fs::path& folder, const char* name)
{
    const std::string wanted = AsciiLowered(name);
    bool exact = false;
    std::vector<fs::path> others;
    std::error_code failed;
    // The error_code overloads keep an unreadable folder from throwing; a failure ends the loop
    // with what was found so far.
    for (fs::directory_iterator entry(folder, failed), end; !failed && entry != end; entry.increment(failed)) {
        const std::u8string entryName = entry->path().filename().u8string();
        const std::string bytes(entryName.begin(), entryName.end());
        if (bytes == name)
            exact = true;
        else if (AsciiLowered(bytes) == wanted)
            others.push_back(entry->path());
    }
    // A folder that cannot be listed may still let its files be opened.
    std::error_code ignored;
    if (failed && fs::exists(folder / name, ignored))
        exact = true;
    // Directory order is unspecified, so sorting makes the result repeatable. The exact name goes
    // in front only afterwards, or the sort could move it.
    std::sort(others.begin(), others.end());
    if (exact)
        others.insert(others.begin(), folder / name);
    return others;
}

namespace {

// The one file of that name, or the name itself; a problem when there are several and none is exact.
fs::path FindOne(const fs::path& folder, const char* name, bool pathsInCp1251, std::string& problem)
{
    const std::vector<fs::path> found = NamesDifferingInCase(folder, name);
    if (found.empty())
        return folder / name;
    // With test.ttt and TEST.TTT alone there is a problem; with test.TTT beside them the front
    // entry is exact and is taken. A path is returned either way, so callers have to look at the
    // problem.
    if (found.size() > 1 && found.front().filename() != name && problem.empty()) {
        std::string names;
        for (const fs::path& path : found) {
            const std::u8string entryName = path.filename().u8string();
            const std::string bytes(entryName.begin(), entryName.end());
            names += (names.empty() ? "" : ", ") + (pathsInCp1251 ? Cp1251ToUtf8(bytes) : bytes);
        }
        problem = "в «" + PathForMessage(folder, pathsInCp1251) + "» несколько файлов " + name +
                  ", имена которых различаются только регистром букв (" + names + "): какой читать, неясно";
    }
    return found.front();
}

}  // namespace

FoundDataFiles FindDataFiles(const fs::path& folder, bool pathsInCp1251)
{
    FoundDataFiles found;
    found.paths.records = FindOne(folder, kRecordFileName, pathsInCp1251, found.problem);
    found.paths.streets = FindOne(folder, kStreetFileName, pathsInCp1251, found.problem);
    return found;
}
