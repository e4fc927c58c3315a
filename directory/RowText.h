#pragma once

#include "RecordTable.h"
#include "ResultList.h"
#include "StreetTable.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum RowColumn : int { kNameColumn = 0, kPhoneColumn = 1, kAddressColumn = 2 };

// "<street>  д.<house><suffix><building part><apartment part>", Windows-1251.
// A streetIndex outside the table gives an empty street name.
std::string ComposeAddress(const RecordTable& records, const StreetTable& streets, std::size_t recordIndex);

// The text of one cell of the result list; nothing for a column other than
// 0, 1, 2 or a row that names no loaded record.
std::optional<std::string> CellText(const ResultList& results, const RecordTable& records,
                                    const StreetTable& streets, int row, int column);

// Copies at most cchTextMax - 1 bytes and a terminating zero; writes nothing
// when cchTextMax is 0 or less. Returns the bytes copied, zero excluded.
std::size_t CopyCut(std::string_view text, char* buffer, int cchTextMax) noexcept;
