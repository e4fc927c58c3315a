#include "directory/QuerySieve.h"

#include "directory/RecordSearch.h"

#include <algorithm>

namespace {

// Whether the record's house, apartment or phone meets a term, as the
// search gives the term a place there: for a house, only its number.
bool MeetsAddressOrPhone(const QueryTerm& t, std::string_view house, std::uint16_t apartment, std::string_view phone)
{
    switch (t.kind) {
    case TermKind::phone:
        return PhoneCost(phone, t.text) != match_cost::kNone;
    case TermKind::house:
        return HouseDigits(house) == t.house.number;
    case TermKind::apartment:
        return ApartmentIs(t.text, apartment);
    case TermKind::number:
        return HouseDigits(house) == t.house.number || (apartment != 0 && ApartmentIs(t.text, apartment)) ||
               (t.text.size() >= 4 && PhoneCost(phone, t.text) != match_cost::kNone);
    default:
        return false;
    }
}

bool MetAtAddressOrPhone(const QueryTerm& t) noexcept
{
    return t.kind == TermKind::phone || t.kind == TermKind::house || t.kind == TermKind::apartment ||
           (t.kind == TermKind::number && t.addressRoles);
}

}  // namespace

// The search's own narrowing, made before any record is read: a record is
// a hit only if, for some reading of the query, each term has a place in
// it. So a record is let through when one term of a reading can have a
// place: of the terms met by words alone (the name's or the street's), if
// the reading has any, else of those met by the house, the apartment or the
// phone (a bare number also by a word). A reading with neither (a building
// alone, no terms) lets every record through.
QuerySieve::QuerySieve(std::string_view query, const StreetTable& streets) : query_(query)
{
    if (IsWildcard(query)) {
        every_ = true;
        return;
    }
    WordIndex streetWords;
    streetWords.buildStreets(streets);
    const std::vector<QueryGroup> groups{MakeGroup(query, QueryScope::everything, streetWords)};
    names_ = WordFilter(groups);
    for (const TermList& terms : groups.front().readings) {
        // The terms that narrow most: those met by words alone, if any.
        const bool byWords = std::any_of(terms.begin(), terms.end(), ByWordOnly);
        bool narrowed = false;
        for (const QueryTerm& t : terms) {
            if (byWords ? !ByWordOnly(t) : !MetAtAddressOrPhone(t))
                continue;
            narrowed = true;
            if (!byWords)
                recordTerms_.push_back(t);
            if (!t.inStreet || t.kind == TermKind::initial || !(byWords || t.kind == TermKind::number))
                continue;
            for (std::size_t s = 0; s < kStreetCount; ++s)
                for (const std::uint32_t id : streetWords.streetWords(s))
                    streets_[s] = streets_[s] || TermWordCost(t, streetWords.word(id)) != match_cost::kNone;
        }
        every_ = every_ || !narrowed;
    }
}

bool QuerySieve::keeps(const RecordTable& records, std::size_t r)
{
    if (every_)
        return true;
    const std::string_view phone = records.text(TextField::phone, r);
    const std::string_view name = records.text(TextField::name, r);
    if (!query_.empty() && (name == query_ || phone == query_))
        return true;
    const std::uint16_t street = records.streetIndex(r);
    if (street < kStreetCount && streets_[street])
        return true;
    for (const QueryTerm& t : recordTerms_)
        if (MeetsAddressOrPhone(t, records.text(TextField::house, r), records.apartment(r), phone))
            return true;
    if (!names_.passesAny() || name.empty())
        return false;
    const auto ends = records.textEnds(TextField::name);
    const std::string_view column(records.columnData(TextField::name), ends[records.loadedCount() - 1]);
    bool met = false;
    ForEachNameWord(
        column, static_cast<std::size_t>(name.data() - column.data()), name.size(), memo_,
        [&](std::string_view w, std::uint64_t mask) -> std::uint32_t { return names_.meetsStored(w, mask, folded_); },
        [&](std::uint32_t meets) { met = met || meets != 0; });
    return met;
}
