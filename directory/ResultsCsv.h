#pragma once

#include "directory/Directory.h"

#include <cstdint>
#include <span>
#include <string>

// The records, in the order given, as CSV for spreadsheet programs: UTF-8
// with a byte-order mark, RFC 4180 (CR LF, quotes where needed), a header
// line and the columns of kesto-cli's csv search output: index, name,
// phone, address.
std::string ResultsCsv(DirectoryView directory, std::span<const std::uint16_t> indices);
