/*
 * Goes from a row through the result list's entries to a record, and from there to a stored text
 * or an address joined from its pieces.
 */
#include "directory/RowText.h"

std::string ComposeAddress(DirectoryView directory, std::size_t recordIndex)
{
    std::string address;
    ForEachAddressPiece(directory, recordIndex, [&](std::string_view piece) { address += piece; });
    return address;
}

std::optional<std::string> CellText(DirectoryView directory, int row, int column)
{
    const ResultList& results = directory.results;
    const RecordTable& records = directory.records;
    // The bound is the array's size, not results.count: a row past count still gives the record
    // its entry names.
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
    // With cchTextMax 5 at most 4 bytes stay. Zero is caught before the subtraction, which would
    // wrap and keep the whole text.
    return text.substr(0, cchTextMax <= 0 ? 0 : static_cast<std::size_t>(cchTextMax) - 1);
}
