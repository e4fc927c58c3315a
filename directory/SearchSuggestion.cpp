/*
 * Turns one record into a line to show and into criteria to search with, both in the table's
 * Windows-1251.
 */
#include "directory/SearchSuggestion.h"

#include "directory/Cp1251.h"

namespace {

// Literals are converted before they join the record's texts, so that one line never mixes two
// encodings.
std::string Cp(std::string_view utf8)
{
    std::string out;
    Utf8ToCp1251(utf8, out);
    return out;
}

}  // namespace

std::string SuggestionLine(const RecordTable& records, const StreetTable& streets, std::uint16_t record)
{
    std::string line = Cp("Может быть: ");
    line += records.text(TextField::name, record);
    const std::string_view street = streets.nameAt(records.streetIndex(record));
    // With neither street nor house, the line is just the name and the question mark.
    if (!street.empty() || !records.text(TextField::house, record).empty()) {
        line += ", ";
        line += street;
        line += Cp(" д.");
        line += records.text(TextField::house, record);
        line += records.text(TextField::houseSuffix, record);
    }
    return line + "?";
}

SearchCriteria SuggestionCriteria(const RecordTable& records, const StreetTable& streets, std::uint16_t record)
{
    SearchCriteria criteria;
    criteria.similar = false;
    criteria.nameText = records.text(TextField::name, record);
    criteria.houseText = records.text(TextField::house, record);
    const std::uint16_t street = records.streetIndex(record);
    // An index outside the table leaves streetText at its default "*", so the street does not
    // narrow the search.
    if (street < streets.names.size())
        criteria.streetText = streets.names[street];
    return criteria;
}
