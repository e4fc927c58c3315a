#include "directory/RowText.h"

namespace {

// Windows-1251 bytes: д = E4, к = EA, в = E2.
constexpr std::string_view kHousePrefix = "  \xE4.";       // "  д."
constexpr std::string_view kBuildingPrefix = ",\xEA.";     // ",к."
constexpr std::string_view kApartmentPrefix = ",\xEA\xE2.";  // ",кв."
constexpr std::string_view kNoBuilding = "0";

}  // namespace

// "%s  д.%s%s%s%s": street, house, suffix, building part, apartment part.
// House and building were trimmed when the record was stored.
std::string ComposeAddress(DirectoryView directory, std::size_t recordIndex)
{
    const RecordTable& records = directory.records;
    const std::string_view building = records.text(TextField::building, recordIndex);
    std::string address(directory.streets.nameAt(records.streetIndex(recordIndex)));
    address += kHousePrefix;
    address += records.text(TextField::house, recordIndex);
    address += records.text(TextField::houseSuffix, recordIndex);
    if (building == kNoBuilding) {
        address += ' ';
    } else {
        address += kBuildingPrefix;
        address += building;
        address += ' ';
    }
    if (records.apartment(recordIndex) != 0) {
        address += kApartmentPrefix;
        address += records.text(TextField::apartment, recordIndex);
    }
    return address;
}

std::optional<std::string> CellText(DirectoryView directory, int row, int column)
{
    const ResultList& results = directory.results;
    const RecordTable& records = directory.records;
    if (row < 0 || static_cast<std::size_t>(row) >= results.entries.size())
        return std::nullopt;
    const std::size_t record = results.entries[static_cast<std::size_t>(row)];
    if (record >= records.loadedCount())  // no row shows a record that was not loaded
        return std::nullopt;
    switch (column) {
    case kNameColumn:
        return std::string(records.text(TextField::name, record));
    case kPhoneColumn:
        return std::string(records.text(TextField::phone, record));
    case kAddressColumn:
        return ComposeAddress(directory, record);
    default:
        return std::nullopt;
    }
}

std::string_view CutForBuffer(std::string_view text, int cchTextMax) noexcept
{
    return text.substr(0, cchTextMax <= 0 ? 0 : static_cast<std::size_t>(cchTextMax) - 1);
}
