#include "RowText.h"

#include <algorithm>
#include <cstring>

namespace {

// Windows-1251 bytes: д = E4, к = EA, в = E2.
constexpr std::string_view kHousePrefix = "  \xE4.";       // "  д."
constexpr std::string_view kBuildingPrefix = ",\xEA.";     // ",к."
constexpr std::string_view kApartmentPrefix = ",\xEA\xE2.";  // ",кв."
constexpr std::string_view kNoBuilding = "0";

}  // namespace

// "%s  д.%s%s%s%s": street, house, suffix, building part, apartment part.
// House and building were trimmed when the record was stored.
std::string ComposeAddress(const RecordTable& records, const StreetTable& streets, std::size_t recordIndex)
{
    const std::string_view building = records.text(TextField::building, recordIndex);
    std::string address(streets.nameAt(records.streetIndex(recordIndex)));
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

std::optional<std::string> CellText(const ResultList& results, const RecordTable& records,
                                    const StreetTable& streets, int row, int column)
{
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
        return ComposeAddress(records, streets, record);
    default:
        return std::nullopt;
    }
}

std::size_t CopyCut(std::string_view text, char* buffer, int cchTextMax) noexcept
{
    if (cchTextMax <= 0 || buffer == nullptr)
        return 0;
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(cchTextMax) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}
