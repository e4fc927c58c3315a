#pragma once

#include "directory/RecordSearch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The plain record-by-record search, built in a library of its own without
// the fuzzer's coverage hooks: it is the measure, not the code under test,
// and its byte-by-byte loops under those hooks cost most of each input.
// The hits among records [first, last), in file order.
std::vector<std::uint16_t> PlainHits(const SearchCriteria& criteria, const RecordTable& records,
                                     const StreetTable& streets, std::size_t first, std::size_t last);
