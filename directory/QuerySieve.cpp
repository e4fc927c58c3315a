#include "directory/QuerySieve.h"

#include "directory/PhoneHolders.h"
#include "directory/RecordSearch.h"

#include <algorithm>

namespace {

// The digits a term asks of the phone, if it asks the phone at all.
std::string_view PhoneDigitsOf(const QueryTerm& t) noexcept
{
    if (t.kind == TermKind::phone || (t.kind == TermKind::number && t.text.size() >= 4))
        return t.text;
    return {};
}

// Whether the record's house number (its leading digits) or apartment meets
// a term, as the search gives the term a place there; its phone is asked apart.
bool MeetsAddress(const QueryTerm& t, std::string_view houseNumber, std::uint16_t apartment)
{
    switch (t.kind) {
    case TermKind::house:
        return houseNumber == t.house.number;
    case TermKind::apartment:
        return ApartmentIs(t.text, apartment);
    case TermKind::number:
        return houseNumber == t.house.number || (apartment != 0 && ApartmentIs(t.text, apartment));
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
            addressed_ = addressed_ || (!byWords && t.kind != TermKind::phone);
            if (!t.inStreet || t.kind == TermKind::initial || !(byWords || t.kind == TermKind::number))
                continue;
            for (std::size_t s = 0; s < kStreetCount; ++s)
                for (const std::uint32_t id : streetWords.streetWords(s))
                    streets_[s] = streets_[s] || TermWordCost(t, streetWords.word(id)) != match_cost::kNone;
        }
        every_ = every_ || !narrowed;
    }
}

QuerySieve::Columns::Columns(const RecordTable& records, const std::vector<QueryTerm>& recordTerms)
    : nameEnds(records.textEnds(TextField::name)),
      phoneEnds(records.textEnds(TextField::phone)),
      streets(records.streetIndices())
{
    names = std::string_view(records.columnData(TextField::name), nameEnds.empty() ? 0 : nameEnds.back());
    for (const QueryTerm& t : recordTerms) {
        if (PhoneDigitsOf(t).empty())
            continue;
        const std::vector<std::uint64_t> holders = PhoneHolders(records, PhoneDigitsOf(t));
        phoneMet.resize(holders.size(), 0);
        for (std::size_t i = 0; i < holders.size(); ++i)
            phoneMet[i] |= holders[i];
    }
}

// The cheap tests first: the name or phone equal to the query (what the
// plain search answers exactly), the street, the phone, the address; then
// the name's words. Always inlined into sift: the call was an eighth of the
// sieve.
[[gnu::always_inline]] inline bool QuerySieve::keepsAt(const RecordTable& records, const Columns& columns, std::size_t r)
{
    if (every_)
        return true;
    const std::size_t begin = r == 0 ? 0 : columns.nameEnds[r - 1];
    const std::size_t size = columns.nameEnds[r] - begin;
    const std::size_t phoneSize = columns.phoneEnds[r] - (r == 0 ? 0 : columns.phoneEnds[r - 1]);
    // The first byte before the rest: a phone query is as long as most phones.
    const auto equalsQuery = [&](std::string_view text) { return text[0] == query_[0] && text == query_; };
    if (!query_.empty() && ((size == query_.size() && equalsQuery(columns.names.substr(begin, size))) ||
                            (phoneSize == query_.size() && equalsQuery(records.text(TextField::phone, r)))))
        return true;
    if (const std::uint16_t street = columns.streets[r]; street < kStreetCount && streets_[street])
        return true;
    if (!columns.phoneMet.empty() && ((columns.phoneMet[r >> 6] >> (r & 63)) & 1) != 0)
        return true;
    if (addressed_) {
        const std::string_view houseNumber = HouseDigits(records.text(TextField::house, r));
        for (const QueryTerm& t : recordTerms_)
            if (MeetsAddress(t, houseNumber, records.apartment(r)))
                return true;
    }
    if (!names_.passesAny() || size == 0)
        return false;
    return ForEachNameWord(
        columns.names, begin, size, memo_,
        [&](std::string_view w, std::uint64_t mask) -> std::uint32_t { return names_.meetsStored(w, mask, folded_); },
        [](std::uint32_t meets) { return meets != 0; });
}

void QuerySieve::sift(const RecordTable& records, std::vector<std::uint16_t>& kept)
{
    const Columns columns(records, recordTerms_);
    for (std::size_t r = 0; r < records.loadedCount(); ++r)
        if (keepsAt(records, columns, r))
            kept.push_back(static_cast<std::uint16_t>(r));
}
