#pragma once

#include "directory/Directory.h"

#include <cstdint>
#include <string>
#include <vector>

// The kinds of query a directory operator types, each made from a record.
enum class QueryKind : std::uint8_t {
    wrongLayout,
    oneTypo,
    twoTypos,
    initials,
    wordOrder,
    caseAndYo,
    phoneSeparators,
    phoneEnd,
    addressInOneString,
    surnameAndStreet,
};
inline constexpr std::size_t kQueryKindCount = 10;
const char* QueryKindName(QueryKind kind);

struct MeantQuery {
    QueryKind kind;
    std::uint16_t record;  // the record the query was made from
    std::string text;      // Windows-1251
    // Records the query cannot tell from it: the same draws made from them
    // give the same text. The record itself included.
    std::vector<std::uint16_t> equivalents;
};

// perKind queries of each kind, drawn with the seed from the directory's records.
std::vector<MeantQuery> DrawQueries(const Directory& directory, std::size_t perKind, std::uint64_t seed);
