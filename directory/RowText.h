#pragma once

#include "directory/Directory.h"

#include <charconv>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum RowColumn : int { kNameColumn = 0, kPhoneColumn = 1, kAddressColumn = 2 };

// "<street>  д.<house><suffix><building part><apartment part>", Windows-1251.
// A streetIndex outside the table gives an empty street name.
std::string ComposeAddress(DirectoryView directory, std::size_t recordIndex);

// The same address in its pieces, each handed to append (a string_view of
// Windows-1251 bytes) in order, for a writer that puts them straight where
// they go.
template <class Append>
void ForEachAddressPiece(DirectoryView directory, std::size_t recordIndex, Append&& append);

// The text of one cell of the result list; nothing for a column other than
// 0, 1, 2 or a row that names no loaded record.
std::optional<std::string> CellText(DirectoryView directory, int row, int column);

// What of a text fits a cell buffer of cchTextMax characters with its
// terminating zero: the first cchTextMax - 1 bytes at most, nothing when
// cchTextMax is 0 or less. One Windows-1251 byte is one character.
std::string_view CutForBuffer(std::string_view text, int cchTextMax) noexcept;

namespace address_text {
// Windows-1251 bytes: д = E4, к = EA, в = E2.
inline constexpr std::string_view kHousePrefix = "  \xE4.";         // "  д."
inline constexpr std::string_view kBuildingPrefix = ",\xEA.";       // ",к."
inline constexpr std::string_view kApartmentPrefix = ",\xEA\xE2.";  // ",кв."
inline constexpr std::string_view kNoBuilding = "0";
}  // namespace address_text

// "%s  д.%s%s%s%s": street, house, suffix, building part, apartment part.
// House and building were trimmed when the record was stored.
template <class Append>
void ForEachAddressPiece(DirectoryView directory, std::size_t recordIndex, Append&& append)
{
    using namespace address_text;
    const RecordTable& records = directory.records;
    const std::string_view building = records.text(TextField::building, recordIndex);
    append(directory.streets.nameAt(records.streetIndex(recordIndex)));
    append(kHousePrefix);
    append(records.text(TextField::house, recordIndex));
    append(records.text(TextField::houseSuffix, recordIndex));
    if (building == kNoBuilding) {
        append(std::string_view(" "));
    } else {
        append(kBuildingPrefix);
        append(building);
        append(std::string_view(" "));
    }
    if (const std::uint16_t apartment = records.apartment(recordIndex); apartment != 0) {
        char digits[8];
        const char* const end = std::to_chars(digits, digits + sizeof digits, apartment).ptr;
        append(kApartmentPrefix);
        append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
}
