#pragma once

#include "directory/SubscriberRecord.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Windows-1251 bytes of a UTF-8 literal, so that tests can be read.
std::string W(std::string_view utf8);

// A few varied records, as written and as the table then holds them
// (house and building trimmed).
struct SampleRecord {
    std::string bytes;  // the record as it stands in the file
    SubscriberRecord stored;
};
const std::vector<SampleRecord>& SampleRecords();

// count records: the samples in turn. Then extra bytes, ignored by the reader.
std::string RecordFileBytes(std::size_t count, std::string_view trailing = {});
// count street names: "Улица 0", "Улица 1", ...
std::string StreetFileBytes(std::size_t count, std::string_view trailing = {});
std::string SampleStreetName(std::size_t index);
