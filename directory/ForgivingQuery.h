#pragma once

#include "directory/WordIndex.h"
#include "directory/WordMatch.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A forgiving query taken apart: for each criterion, the terms a record has
// to meet, each term in a different place of the record.
enum class TermKind : std::uint8_t {
    word,        // letters: a word of the name or the street, typos allowed by length
    initial,     // one letter: the first name, then the patronymic, by first letter
    number,      // bare digits: a word of the name or street, the house, the apartment, the phone's end
    house,       // a house number, narrowed by what was glued to it
    apartment,
    building,
    phone,       // the digits of a phone
    streetWord,  // must be a word of the street: the 1 of «1 Мая»
};

// A house number as typed: «24в», «14/2», «94к2», «12-45». Empty parts were not given.
struct HouseNumber {
    std::string number;
    std::string suffix;  // a letter or /N glued to the number
    std::string building;
    std::string apartment;
};

struct QueryTerm {
    TermKind kind = TermKind::word;
    std::string text;  // folded: the word, the letter or the digits
    HouseNumber house;
    bool inName = true;  // where a word or number may be met
    bool inStreet = true;
    bool addressRoles = true;  // a bare number may be the house, apartment or phone
    unsigned order = 0;        // an initial's place among the initials, a number's among the numbers
};

using TermList = std::vector<QueryTerm>;

// Whether a term is looked up among the directory's words alone.
inline bool ByWordOnly(const QueryTerm& t) noexcept
{
    return t.kind == TermKind::word || t.kind == TermKind::initial || t.kind == TermKind::streetWord ||
           (t.kind == TermKind::number && !t.addressRoles);
}

// A term's cost against a folded word of the directory, as the search
// reckons it before it asks where the word stands.
inline std::uint8_t TermWordCost(TermKind kind, std::string_view text, std::string_view w) noexcept
{
    if (kind == TermKind::initial)
        return !w.empty() && w[0] == text[0] ? 0 : match_cost::kNone;
    if (kind == TermKind::word)
        return WordCost(text, w);
    return w == text ? 0 : match_cost::kNone;
}
inline std::uint8_t TermWordCost(const QueryTerm& t, std::string_view w) noexcept
{
    return TermWordCost(t.kind, t.text, w);
}

// Where a criterion's text is looked for.
enum class QueryScope : std::uint8_t { everything, name, phone, street, house, building, apartment };

// One criterion. Its text is read as typed and, when it holds letters of
// one layout, as typed in the other one; a record meets the criterion
// through its cheapest reading.
struct QueryGroup {
    QueryScope scope = QueryScope::everything;
    std::vector<TermList> readings;
};

// The readings of a text: as typed, then through the keyboard map each way
// when it holds letters of that layout (duplicates dropped).
std::vector<std::string> LayoutReadings(std::string_view text);

// A text that holds only digits and the phone's separators (-, blank, (, ), +)
// and at least one digit: its digits. Otherwise empty.
std::string PhoneDigits(std::string_view text);

// The terms of a folded text for a scope. The index tells a street whose
// name begins with a number («1 Мая») from a house number.
TermList ParseTerms(std::string_view folded, QueryScope scope, const WordIndex& index);

// A group with all readings of a criterion's text (Windows-1251, unfolded).
QueryGroup MakeGroup(std::string_view text, QueryScope scope, const WordIndex& index);
