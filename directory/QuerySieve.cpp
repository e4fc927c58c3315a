#include "directory/QuerySieve.h"

#include "directory/ForgivingQuery.h"
#include "directory/RecordSearch.h"

// The search's own narrowing, made before any record is read: a record can
// be a hit only if, for some reading of the query, every term it looks up
// among the words alone is met by a word of the name or the street. So a
// record is let through when one such term of any reading is met; a
// reading with no such term (a phone, a house number) lets every record
// through.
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
        bool narrowed = false;
        for (const QueryTerm& t : terms) {
            if (!ByWordOnly(t))
                continue;
            narrowed = true;
            if (!t.inStreet || t.kind == TermKind::initial)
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
