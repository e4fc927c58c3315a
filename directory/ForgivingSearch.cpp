/*
 * Ranks the records of the directory against a query typed loosely. Every query first becomes
 * groups of readings and a bitmap of what the plain search answers; run then narrows the records
 * to candidates by bitmaps, and scores each candidate by giving every term of a reading its own
 * place in the record at the lowest total cost. A record has to meet all groups, through the
 * cheapest reading of each. Plain answers the scoring misses are appended before the final sort.
 * An indexed search needs build first, while the one-shot calls make a temporary index and hand it
 * to run.
 */
#include "directory/ForgivingSearch.h"

#include "directory/PhoneHolders.h"
#include "directory/RecordSearch.h"
#include "directory/SimdScan.h"
#include "directory/TextFold.h"
#include "directory/WordFilter.h"
#include "directory/WordMatch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace {

using namespace match_cost;

// The places of one record a term can take, one term each: its name words,
// its street's words, the house, the apartment, the building, the phone.
constexpr std::size_t kNameSlots = 48;
constexpr std::size_t kStreetSlots = 8;
// Places are numbered in one row: 0-47 name words, 48-55 street words, 56 house, 57 apartment, 58
// building, 59 phone. Assignment keeps the taken places in one 64-bit mask, so the row must stay
// at 64 places or fewer.
constexpr std::size_t kHouseSlot = kNameSlots + kStreetSlots;
constexpr std::size_t kApartmentSlot = kHouseSlot + 1;
constexpr std::size_t kBuildingSlot = kHouseSlot + 2;
constexpr std::size_t kPhoneSlot = kHouseSlot + 3;
constexpr std::size_t kAddressSlots = 4;
// No reading with more terms than there are places can be met, so this bounds both the options of
// a term and the terms of a reading.
constexpr std::size_t kMostTerms = kPhoneSlot + 1;
// The assignment of terms to places is searched in full for all real
// queries; this bound only keeps a pathological one (many terms that each
// fit many words) from running long. It counts steps, never time.
constexpr unsigned kStepBudget = 20000;

// A borrowed view: the spans and strings point into the index and the record table. The words are
// ids that index Prepared::costs. Left at its defaults, a part of the view is simply absent, which
// is how run scores a street by itself.
struct RecordView {
    std::span<const std::uint32_t> nameWords;
    std::span<const std::uint32_t> streetWords;
    std::string_view house;
    std::string_view suffix;
    std::string_view building;
    std::uint16_t apartment = 0;
    std::string_view phone;
};

struct Option {
    std::uint8_t slot;
    std::uint8_t cost;
};

struct Options {
    std::array<Option, kMostTerms> items;
    std::size_t count = 0;
    // A term offers each place at most once, so the array has room for all. The cap at 254 keeps a
    // large sum from wrapping when it is narrowed to a byte.
    void add(std::size_t slot, std::uint32_t cost)
    {
        if (count < items.size())
            items[count++] = {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(std::min(cost, 254u))};
    }
};

// One-sided: raw is folded letter by letter as it is compared, while folded must already be folded
// by the caller.
bool FoldedEquals(std::string_view raw, std::string_view folded) noexcept
{
    if (raw.size() != folded.size())
        return false;
    for (std::size_t i = 0; i < raw.size(); ++i)
        if (FoldLetter(static_cast<unsigned char>(raw[i])) != static_cast<unsigned char>(folded[i]))
            return false;
    return true;
}

std::string_view TrimBlanks(std::string_view s) noexcept
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// What the record's address has beyond what the query gave: a letter or
// /N, a building, an apartment. Orders the houses that meet the query.
std::uint32_t Unsaid(const HouseNumber& q, const RecordView& r) noexcept
{
    // The part of the house column after its digits counts as a letter just as the separate suffix
    // column does.
    const std::size_t digits = HouseDigits(r.house).size();
    const bool letter = digits < r.house.size() || !TrimBlanks(r.suffix).empty();
    // A building of "0" means none, the same as an empty one.
    const bool building = !r.building.empty() && r.building != "0";
    // Each part present in the record and absent from the query adds one kUnsaid. A query for 12
    // against house 12а, apartment 5, with no building costs 2 * kUnsaid; against a plain 12 it
    // costs nothing, so the plain house ranks first.
    return kUnsaid * ((q.suffix.empty() && letter) + (q.building.empty() && building) +
                      (q.apartment.empty() && r.apartment != 0));
}

// The house number equal; what was glued to it, when given, equal too.
bool HouseMeets(const HouseNumber& q, const RecordView& r) noexcept
{
    // The digits are compared as a whole, so a query for 1 does not meet house 12.
    const std::size_t digits = HouseDigits(r.house).size();
    if (r.house.substr(0, digits) != q.number)
        return false;
    if (!q.suffix.empty()) {
        // A record may hold the suffix in the house column, in the suffix column or split over
        // both. The query's suffix is therefore matched against the two joined: /2 is met by house
        // 14/2 with no suffix and by house 14 with suffix /2.
        const std::string_view rest = TrimBlanks(r.house.substr(digits));
        const std::string_view suffix = TrimBlanks(r.suffix);
        // The length test has to come first: it guarantees that rest is no longer than the query's
        // suffix, without which the last substr could throw out of a noexcept function.
        if (rest.size() + suffix.size() != q.suffix.size() ||
            !FoldedEquals(rest, std::string_view(q.suffix).substr(0, rest.size())) ||
            !FoldedEquals(suffix, std::string_view(q.suffix).substr(rest.size())))
            return false;
    }
    if (!q.building.empty() && !FoldedEquals(r.building, q.building))
        return false;
    return q.apartment.empty() || ApartmentIs(q.apartment, r.apartment);
}

void SetBit(std::vector<std::uint64_t>& bits, std::size_t r) noexcept
{
    // Record 130 is bit 2 of block 2. There is no bounds check; the bitmap must have been sized
    // for all loaded records.
    bits[r >> 6] |= std::uint64_t{1} << (r & 63);
}

bool BitAt(const std::vector<std::uint64_t>& bits, std::size_t r) noexcept
{
    return (bits[r >> 6] >> (r & 63)) & 1;
}

void OrInto(std::vector<std::uint64_t>& bits, std::span<const std::uint16_t> records) noexcept
{
    for (std::uint16_t r : records)
        bits[r >> 6] |= std::uint64_t{1} << (r & 63);
}

}  // namespace

// A term with its cost against each distinct word of the directory.
struct ForgivingSearch::Prepared {
    // Points into the groups given to run, which must outlive the plan.
    const QueryTerm* term = nullptr;
    // Indexed by word id, kNone where the word does not meet the term. Stays empty for phone,
    // house, apartment and building terms, and options takes that to mean no words to try. The ids
    // belong to the index that run was given, so costs and views must come from the same one.
    std::vector<std::uint8_t> costs;
    bool anyWord = false;

    // Lists every place in this record the term could take, cheapest first. An empty list means
    // the record cannot meet the term.
    void options(const RecordView& r, Options& out) const
    {
        out.count = 0;
        const QueryTerm& t = *term;
        const bool wordly = !costs.empty();
        if (wordly && t.inName && t.kind != TermKind::streetWord) {
            const std::size_t n = std::min(r.nameWords.size(), kNameSlots);
            for (std::size_t p = 0; p < n; ++p) {
                const std::uint8_t c = costs[r.nameWords[p]];
                if (c == kNone)
                    continue;
                // Word 0 is the surname, so the first initial belongs at word 1 and the second at
                // word 2. For the second initial (order 1), a match at word 2 costs 0, at word 1
                // or 3 costs 2, and at the surname 6.
                if (t.kind == TermKind::initial)  // first name, then patronymic; the surname last
                    out.add(p, p == 1 + t.order ? 0 : p >= 1 ? 2 : 6);
                else
                    out.add(p, c);
            }
        }
        if (wordly && t.inStreet && t.kind != TermKind::initial) {
            const std::size_t n = std::min(r.streetWords.size(), kStreetSlots);
            for (std::size_t q = 0; q < n; ++q) {
                const std::uint8_t c = costs[r.streetWords[q]];
                // Street places follow the name's in numbering, and a street match pays kInStreet
                // on top of the word's own cost.
                if (c != kNone)
                    out.add(kNameSlots + q, c + kInStreet);
            }
        }
        switch (t.kind) {
        case TermKind::number:
            if (!t.addressRoles)
                break;
            // The first bare number leans to the house, later ones to the apartment. For «12 45»,
            // house 12 with apartment 45 pays 0 + 0, while house 45 with apartment 12 pays 2 + 3;
            // Unsaid comes on top in both cases.
            if (HouseMeets(t.house, r))
                out.add(kHouseSlot, (t.order == 0 ? 0 : 2) + Unsaid(t.house, r));
            // Apartment 0 stands for no apartment and is not offered to a bare number.
            if (ApartmentIs(t.text, r.apartment) && r.apartment != 0)
                out.add(kApartmentSlot, t.order == 0 ? 3 : 0);
            // A bare number of fewer than four digits is not tried as a phone; a term of kind
            // phone has no such minimum.
            if (t.text.size() >= 4) {
                const std::uint32_t c = PhoneCost(r.phone, t.text);
                if (c != kNone)
                    out.add(kPhoneSlot, c);
            }
            break;
        case TermKind::house:
            if (HouseMeets(t.house, r))
                out.add(kHouseSlot, Unsaid(t.house, r));
            break;
        case TermKind::apartment:
            if (ApartmentIs(t.text, r.apartment))
                out.add(kApartmentSlot, 0);
            break;
        case TermKind::building:
            if (FoldedEquals(r.building, t.text))
                out.add(kBuildingSlot, 0);
            break;
        case TermKind::phone: {
            const std::uint32_t c = PhoneCost(r.phone, t.text);
            if (c != kNone)
                out.add(kPhoneSlot, c);
            break;
        }
        default:
            break;
        }
        // Cheapest first lets walk reach a good total early and cut off the dearer branches.
        std::sort(out.items.begin(), out.items.begin() + static_cast<std::ptrdiff_t>(out.count),
                  [](Option a, Option b) { return a.cost < b.cost; });
    }
};

namespace {

// The cheapest way to give each term a place of its own, or kNone.
class Assignment {
public:
    // The number of terms is fixed here, and cheapest must be called with a reading of exactly
    // that size. The buffers are then reused for each record without new allocations.
    explicit Assignment(std::size_t terms) : options_(terms), order_(terms) {}

    // A template because Prepared is a private type of ForgivingSearch, which this class cannot
    // name.
    template <typename PreparedT>
    std::uint32_t cheapest(const std::vector<PreparedT>& terms, const RecordView& r)
    {
        for (std::size_t k = 0; k < terms.size(); ++k) {
            terms[k].options(r, options_[k]);
            // One term without a place rules out the whole reading, so the remaining terms are not
            // examined.
            if (options_[k].count == 0)
                return kNone;
            order_[k] = k;
        }
        // Terms with the fewest choices go first, which keeps the tree narrow near its root. If
        // one term fits only place 1 and another fits place 1 at cost 0 or place 2 at cost 2, the
        // first takes place 1 and the second settles for 2.
        std::sort(order_.begin(), order_.end(),
                  [&](std::size_t a, std::size_t b) { return options_[a].count < options_[b].count; });
        // Starting from kNone makes it a ceiling as well: an assignment whose sum reaches kNone is
        // cut off and counts as no match.
        best_ = kNone;
        steps_ = 0;
        walk(0, 0, 0);
        return best_;
    }

private:
    // Depth-first search: k is the position in order_, used the mask of taken places, cost the sum
    // so far. Costs are never negative, so a branch that has reached best_ cannot improve on it.
    // Once the budget is spent the calls still open return at once, and the best total found by
    // then stands.
    void walk(std::size_t k, std::uint64_t used, std::uint32_t cost)
    {
        if (cost >= best_ || ++steps_ > kStepBudget)
            return;
        if (k == order_.size()) {
            best_ = cost;
            return;
        }
        const Options& o = options_[order_[k]];
        for (std::size_t i = 0; i < o.count; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << o.items[i].slot;
            if (!(used & bit))
                walk(k + 1, used | bit, cost + o.items[i].cost);
        }
    }

    std::vector<Options> options_;
    std::vector<std::size_t> order_;
    std::uint32_t best_ = kNone;
    unsigned steps_ = 0;
};

}  // namespace

// Keeps pointers to both tables, not copies. The bitmaps later take their size from the current
// loadedCount, so records added afterwards require another build.
void ForgivingSearch::build(const RecordTable& records, const StreetTable& streets)
{
    records_ = &records;
    streets_ = &streets;
    index_.build(records, streets);
}

// What the plain search answers exactly: a name or a phone equal to the query.
ForgivingSearch::Bitmap ForgivingSearch::strictFinds(std::string_view query) const
{
    const std::size_t loaded = records_->loadedCount();
    Bitmap strict((loaded + 63) / 64, 0);
    // A record matching in either field sets the same bit. The texts of a column lie end to end,
    // so record r runs from the end of record r - 1 to ends[r]. Length and first byte are tested
    // before memcmp to reject most records cheaply; an empty query skips the loop, which also
    // keeps query[0] valid.
    for (const TextField field : {TextField::name, TextField::phone}) {
        const char* bytes = records_->columnData(field);
        const auto ends = records_->textEnds(field);
        std::uint32_t begin = 0;
        for (std::size_t r = 0; r < loaded && !query.empty(); begin = ends[r++])
            if (ends[r] - begin == query.size() && bytes[begin] == query[0] &&
                std::memcmp(bytes + begin, query.data(), query.size()) == 0)
                SetBit(strict, r);
    }
    return strict;
}

ForgivingSearch::Bitmap ForgivingSearch::plainFinds(const SearchCriteria& criteria) const
{
    auto plain = std::make_unique<ResultList>();
    ScanRecords(criteria, *records_, *streets_, *plain);
    Bitmap strict((records_->loadedCount() + 63) / 64, 0);
    for (std::size_t i = 0; i < plain->count; ++i)
        SetBit(strict, plain->entries[i]);
    return strict;
}

std::vector<QueryGroup> ForgivingSearch::CriteriaGroups(const SearchCriteria& criteria, bool nameAsQuery,
                                                        const WordIndex& streetWords)
{
    const std::pair<const std::string*, QueryScope> fields[] = {
        {&criteria.nameText, nameAsQuery ? QueryScope::everything : QueryScope::name},
        {&criteria.phoneText, QueryScope::phone},
        {&criteria.streetText, QueryScope::street},
        {&criteria.houseText, QueryScope::house},
        {&criteria.buildingText, QueryScope::building},
        {&criteria.apartmentText, QueryScope::apartment},
    };
    // A wildcard criterion makes no group and so restricts nothing. When all are wildcards the
    // list is empty, and the callers answer with every record.
    std::vector<QueryGroup> groups;
    for (const auto& [text, scope] : fields)
        if (!IsWildcard(*text))
            groups.push_back(MakeGroup(*text, scope, streetWords));
    return groups;
}

std::vector<ForgivingHit> ForgivingSearch::everyRecord() const
{
    std::vector<ForgivingHit> all(records_->loadedCount());
    for (std::size_t r = 0; r < all.size(); ++r)
        all[r].record = static_cast<std::uint16_t>(r);
    return all;
}

std::vector<ForgivingHit> ForgivingSearch::find(std::string_view query) const
{
    if (!built())
        return {};
    if (IsWildcard(query))
        return everyRecord();
    return run({MakeGroup(query, QueryScope::everything, index_)}, strictFinds(query), index_);
}

std::vector<ForgivingHit> ForgivingSearch::search(const SearchCriteria& criteria, bool nameAsQuery) const
{
    if (!built())
        return {};
    const std::vector<QueryGroup> groups = CriteriaGroups(criteria, nameAsQuery, index_);
    if (groups.empty())
        return everyRecord();
    return run(groups, plainFinds(criteria), index_);
}

std::vector<ForgivingHit> ForgivingSearch::FindOnce(const RecordTable& records, const StreetTable& streets,
                                                    std::string_view query)
{
    const ForgivingSearch once(records, streets);
    if (IsWildcard(query))
        return once.everyRecord();
    // The query must be parsed before the name words can be filtered, yet parsing needs the street
    // words to tell a street beginning with a number from a house. Hence two indexes: the streets
    // alone here, then the filtered one in runOnce.
    WordIndex streetWords;
    streetWords.buildStreets(streets);
    const std::vector<QueryGroup> groups{MakeGroup(query, QueryScope::everything, streetWords)};
    return once.runOnce(groups, once.strictFinds(query));
}

std::vector<ForgivingHit> ForgivingSearch::SearchOnce(const RecordTable& records, const StreetTable& streets,
                                                      const SearchCriteria& criteria, bool nameAsQuery)
{
    const ForgivingSearch once(records, streets);
    WordIndex streetWords;
    streetWords.buildStreets(streets);
    const std::vector<QueryGroup> groups = CriteriaGroups(criteria, nameAsQuery, streetWords);
    if (groups.empty())
        return once.everyRecord();
    return once.runOnce(groups, once.plainFinds(criteria));
}

// The index of only the name words these groups can meet, then the search.
std::vector<ForgivingHit> ForgivingSearch::runOnce(const std::vector<QueryGroup>& groups, const Bitmap& strict) const
{
    WordIndex index;
    index.build(*records_, *streets_, WordFilter(groups));
    // The index_ member is still empty in a one-shot search, which is why run takes its index as a
    // parameter.
    return run(groups, strict, index);
}

std::vector<ForgivingHit> ForgivingSearch::run(const std::vector<QueryGroup>& groups, const Bitmap& strict,
                                               const WordIndex& index) const
{
    const std::size_t loaded = records_->loadedCount();
    const std::size_t words = index.wordCount();
    const std::size_t blocks = (loaded + 63) / 64;
    const std::size_t slots = index.mostWords() + kAddressSlots;
    Bitmap all(blocks, ~std::uint64_t{0});
    // Clears the bits past the last record, which would otherwise turn into candidates that do not
    // exist. With 130 records the third block keeps 2 bits, (1 << 2) - 1 = 3. A multiple of 64,
    // zero included, needs no trimming.
    if (loaded % 64)
        all.back() = (std::uint64_t{1} << (loaded % 64)) - 1;

    // Each group: its readings, prepared, and the records any of them can meet.
    struct GroupPlan {
        // readings and solvers run in parallel: solver k is sized for reading k, so both are
        // appended together and a dropped reading enters neither.
        std::vector<std::vector<Prepared>> readings;
        std::vector<Assignment> solvers;  // one for each reading, reused record after record
        std::vector<bool> streets;  // the street criterion: the nearest streets
        bool streetSet = false;
    };
    std::vector<GroupPlan> plans(groups.size());
    // Groups narrow this set by AND, while the readings within a group widen groupBits by OR. A
    // group left with no usable reading keeps groupBits at zero and so empties the candidates.
    Bitmap candidates = all;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Bitmap groupBits(blocks, 0);
        GroupPlan& plan = plans[g];
        for (const TermList& terms : groups[g].readings) {
            // Each term needs a place of its own, so a reading with more terms than places cannot
            // be met.
            if (terms.size() > kMostTerms || terms.size() > slots)
                continue;
            std::vector<Prepared> prepared(terms.size());
            // A superset of the records this reading can meet: it may let through too many, since
            // cheapest decides later, but must not lose one.
            Bitmap bits = all;
            bool possible = true;
            for (std::size_t k = 0; k < terms.size() && possible; ++k) {
                const QueryTerm& t = terms[k];
                Prepared& p = prepared[k];
                p.term = &t;
                if (t.kind == TermKind::phone) {
                    // One pass over the phones: the few records holding the digits.
                    const Bitmap phoneBits = PhoneHolders(*records_, t.text);
                    for (std::size_t b = 0; b < blocks; ++b)
                        bits[b] &= phoneBits[b];
                    continue;
                }
                // These terms do not narrow the bitmap; their fields are checked record by record
                // in options.
                if (t.kind == TermKind::house || t.kind == TermKind::apartment || t.kind == TermKind::building)
                    continue;
                p.costs.assign(words, kNone);
                Bitmap termBits(blocks, 0);
                for (std::uint32_t id = 0; id < words; ++id) {
                    const std::string_view w = index.word(id);
                    const std::uint8_t c = TermWordCost(t, w);
                    if (c == kNone)
                        continue;
                    p.costs[id] = c;
                    p.anyWord = true;
                    // The same kind and scope tests as in options. If they were stricter here,
                    // records that options would accept would never be scored.
                    if (t.inName && t.kind != TermKind::streetWord)
                        OrInto(termBits, index.recordsNaming(id));
                    if (t.inStreet && t.kind != TermKind::initial)
                        for (std::uint16_t s : index.streetsNaming(id))
                            OrInto(termBits, index.recordsOn(s));
                }
                // A number that may also be a house, apartment or phone must not narrow the
                // bitmap: records meeting it through those fields are missing from termBits. A
                // term met by words alone drops the reading when no word fits.
                if (ByWordOnly(t)) {
                    possible = p.anyWord;
                    for (std::size_t b = 0; b < blocks; ++b)
                        bits[b] &= termBits[b];
                }
            }
            if (!possible)
                continue;
            for (std::size_t b = 0; b < blocks; ++b)
                groupBits[b] |= bits[b];
            plan.solvers.emplace_back(prepared.size());
            plan.readings.push_back(std::move(prepared));
        }
        if (groups[g].scope == QueryScope::street) {
            // The street criterion picks the nearest streets: each street
            // scored as a record holding only that street, the best kept.
            plan.streetSet = true;
            plan.streets.assign(kStreetCount, false);
            std::vector<std::uint32_t> costs(kStreetCount, kNone);
            std::uint32_t best = kNone;
            for (std::size_t s = 0; s < kStreetCount; ++s) {
                RecordView view;
                view.streetWords = index.streetWords(s);
                for (std::size_t k = 0; k < plan.readings.size(); ++k) {
                    const auto& reading = plan.readings[k];
                    std::uint32_t c = plan.solvers[k].cheapest(reading, view);
                    if (c == kNone)
                        continue;
                    // Each street word beyond the number of terms costs kPrefix. For a reading of
                    // one term, a one-word street pays nothing extra and a three-word street 2 *
                    // kPrefix, so the fuller match is nearer.
                    c += kPrefix * static_cast<std::uint32_t>(view.streetWords.size() - std::min(view.streetWords.size(), reading.size()));
                    costs[s] = std::min(costs[s], c);
                }
                best = std::min(best, costs[s]);
            }
            // The bits gathered from single words are replaced by the records on the nearest
            // streets. Streets tied for the best cost are all kept; if none matched, the group
            // stays empty.
            groupBits.assign(blocks, 0);
            for (std::size_t s = 0; s < kStreetCount; ++s)
                if (best != kNone && costs[s] == best) {
                    plan.streets[s] = true;
                    OrInto(groupBits, index.recordsOn(s));
                }
        }
        for (std::size_t b = 0; b < blocks; ++b)
            candidates[b] &= groupBits[b];
    }

    std::vector<ForgivingHit> hits;
    for (std::size_t b = 0; b < blocks; ++b) {
        // word & (word - 1) clears the lowest set bit, so each pass takes the next candidate in
        // record order.
        for (std::uint64_t word = candidates[b]; word != 0; word &= word - 1) {
            const std::size_t r = b * 64 + static_cast<std::size_t>(std::countr_zero(word));
            RecordView view;
            view.nameWords = index.nameWords(r);
            const std::uint16_t street = records_->streetIndex(r);
            // A street number outside the table gives no street words, and such a record cannot
            // meet a street criterion.
            view.streetWords = street < kStreetCount ? index.streetWords(street) : std::span<const std::uint32_t>();
            view.house = records_->text(TextField::house, r);
            view.suffix = records_->text(TextField::houseSuffix, r);
            view.building = records_->text(TextField::building, r);
            view.apartment = records_->apartment(r);
            view.phone = records_->text(TextField::phone, r);
            std::uint32_t total = 0;
            for (GroupPlan& plan : plans) {
                std::uint32_t best = kNone;
                if (plan.streetSet) {
                    // The choice of streets was made above, so a kept street adds nothing to the
                    // record's cost.
                    best = street < kStreetCount && plan.streets[street] ? 0 : kNone;
                } else {
                    for (std::size_t k = 0; k < plan.readings.size(); ++k)
                        best = std::min(best, plan.solvers[k].cheapest(plan.readings[k], view));
                }
                if (best == kNone) {
                    total = kNone;
                    break;
                }
                total += best;
            }
            if (total != kNone)
                hits.push_back({static_cast<std::uint16_t>(r), total});
        }
    }
    // What remains after removing the hits are plain answers the scoring did not reach. Adding
    // just those keeps each record in the list once.
    Bitmap unfound = strict;
    for (const ForgivingHit& h : hits)
        unfound[h.record >> 6] &= ~(std::uint64_t{1} << (h.record & 63));
    for (std::size_t b = 0; b < blocks; ++b)
        for (std::uint64_t word = unfound[b]; word != 0; word &= word - 1)
            hits.push_back({static_cast<std::uint16_t>(b * 64 + static_cast<std::size_t>(std::countr_zero(word))), kUnmatched});
    // Plain answers come first whatever their cost: one that scored 3 precedes one appended with
    // kUnmatched, and both precede any other record, even at cost 0. The record number breaks
    // ties, so the order is fully determined.
    std::stable_sort(hits.begin(), hits.end(), [&](const ForgivingHit& a, const ForgivingHit& b) {
        const bool sa = BitAt(strict, a.record), sb = BitAt(strict, b.record);
        if (sa != sb)
            return sa;
        if (a.cost != b.cost)
            return a.cost < b.cost;
        return a.record < b.record;
    });
    return hits;
}

void StoreHits(const std::vector<ForgivingHit>& hits, ResultList& results) noexcept
{
    // When the hits outnumber the list's capacity, the lowest ranked are dropped. Entries past
    // count keep their old contents.
    const std::size_t n = std::min(hits.size(), results.entries.size());
    for (std::size_t i = 0; i < n; ++i)
        results.entries[i] = hits[i].record;
    results.count = static_cast<std::uint16_t>(n);
}
