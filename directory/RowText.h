#pragma once

#include "directory/Directory.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum RowColumn : int { kNameColumn = 0, kPhoneColumn = 1, kAddressColumn = 2 };

// "<street>  д.<house><suffix><building part><apartment part>", Windows-1251.
// A streetIndex outside the table gives an empty street name.
std::string ComposeAddress(DirectoryView directory, std::size_t recordIndex);

// The text of one cell of the result list; nothing for a column other than
// 0, 1, 2 or a row that names no loaded record.
std::optional<std::string> CellText(DirectoryView directory, int row, int column);

// What of a text fits a cell buffer of cchTextMax characters with its
// terminating zero: the first cchTextMax - 1 bytes at most, nothing when
// cchTextMax is 0 or less. One Windows-1251 byte is one character.
std::string_view CutForBuffer(std::string_view text, int cchTextMax) noexcept;
