#pragma once

#include "directory/RecordTable.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The records whose phone holds the digits, as PhoneCost finds them, one
// bit each, from one pass over the phone column sixteen bytes a step: a
// phone query reads every phone.
std::vector<std::uint64_t> PhoneHolders(const RecordTable& records, std::string_view digits);
