// The forgiving search made for one query (it indexes only the name words
// the query can meet) against the indexed one: on a generated directory and
// for queries of every kind drawn from its records, and for heavy ones, both
// must give the same ranked hits, costs included; and the sieve that lets
// a process keep only some records while it reads lets every hit through.
#include "tests/directory/SampleFiles.h"

#include "directory/Directory.h"
#include "directory/DirectoryLoader.h"
#include "directory/ForgivingSearch.h"
#include "directory/KeyboardLayout.h"
#include "directory/QuerySieve.h"
#include "tools/SampleGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A SplitMix64 generator. The same seed gives the same numbers on every platform, which the
// standard distributions do not promise, so a failing query comes up again on the next run.
class Draw {
public:
    explicit Draw(std::uint64_t seed) noexcept : state_(seed) {}
    // Returns a number from 0 to bound - 1. The bound must not be 0, as the remainder would be
    // undefined; callers check for empty texts first.
    std::size_t below(std::size_t bound) noexcept
    {
        std::uint64_t z = state_ += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::size_t>((z ^ (z >> 31)) % bound);
    }

private:
    std::uint64_t state_;
};

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        // For the last word find gives npos, which min turns into the text's size; i then passes
        // the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        // Two blanks in a row give end == i, so no empty word is stored: "a  b" yields "a" and
        // "b".
        if (end > i)
            words.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// Undoes Words, except that runs of blanks shrink to one and blanks at the ends are gone.
std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// Compares with '0' and '9' directly: Cyrillic bytes may be negative as char, and isdigit must not
// be given those.
std::string Digits(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// All tests share one generated directory and one index over it, made once because both cover the
// full record table. The tests only read them, so their order does not matter.
class ForgivingOnce : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        d_ = std::make_unique<Directory>();
        const SampleDirectory sample = GenerateSample(7);
        ASSERT_EQ(LoadDirectoryBytes(sample.recordBytes, sample.streetBytes, *d_).outcome, LoadOutcome::loaded);
        indexed_ = std::make_unique<ForgivingSearch>();
        indexed_->build(d_->records, d_->streets);
    }
    static void TearDownTestSuite()
    {
        // The index goes before the directory it was built from, so it never outlives those
        // records.
        indexed_.reset();
        d_.reset();
    }

    // The query as a person might type it for record r, in one of 14 ways.
    static std::string QueryFor(std::size_t r, std::size_t way, Draw& draw)
    {
        const RecordTable& t = d_->records;
        const std::string name(t.text(TextField::name, r));
        std::vector<std::string> words = Words(name);
        const std::string street(d_->streets.nameAt(t.streetIndex(r)));
        const std::string house(t.text(TextField::house, r));
        const std::string phone(t.text(TextField::phone, r));
        std::string typo = name;
        switch (way) {
        case 0:
            return name;
        case 1:  // a letter lost
            if (!typo.empty())
                typo.erase(draw.below(typo.size()), 1);
            return typo;
        case 2:  // two neighbours swapped
            if (typo.size() >= 2) {
                // At most size - 2, so that at + 1 is still inside the name. Two equal neighbours
                // leave the name as it was.
                const std::size_t at = draw.below(typo.size() - 1);
                std::swap(typo[at], typo[at + 1]);
            }
            return typo;
        case 3:
            return CyrillicKeysToLatin(name);
        case 4:  // word order
            if (words.size() >= 2)
                std::swap(words[0], words[1]);
            return Joined(words);
        case 5:  // initials
            // "Иванов Иван Ильич" becomes "Иванов И.И."; the text has one byte per letter, so
            // substr(0, 1) is a whole letter. With fewer than three words only the first is asked
            // for.
            if (words.size() >= 3)
                return words[0] + " " + words[1].substr(0, 1) + "." + words[2].substr(0, 1) + ".";
            return words.empty() ? std::string() : words[0];
        case 6:
            return phone;
        case 7:
            // "123456" becomes "12-3456", a separator the stored phone does not have.
            return phone.size() > 4 ? phone.substr(0, 2) + "-" + phone.substr(2) : phone;
        case 8: {
            const std::string digits = Digits(phone);
            // The last four digits alone, "3456" of "123456", so the phone is met by its ending.
            return digits.size() > 4 ? digits.substr(digits.size() - 4) : digits;
        }
        case 9:
            return street + " " + house;
        case 10:
            // A fully labelled address with the suffix glued to the house and the apartment after
            // a hyphen, as in "ул. Ленина, д. 24в-5". An apartment of 0 is written too, as "-0".
            return W("ул. ") + street + W(", д. ") + house + std::string(t.text(TextField::houseSuffix, r)) + "-" +
                   std::to_string(t.apartment(r));
        case 11:
            return (words.empty() ? std::string() : words[0]) + " " + street;
        default:  // two typos in the surname: two letters lost, or two put in
            // Two typos are forgiven only from six letters on, so a shorter surname is asked for
            // unchanged. The length also keeps the draws below from a zero bound.
            if (words.empty() || words[0].size() < 6)
                return name;
            if (way == 12) {  // the first among them, so that the word begins otherwise
                words[0].erase(0, 1);
                words[0].erase(draw.below(words[0].size()), 1);
            } else {  // ъ before it, э within
                // ъ becomes letter 0, and э goes in at 1 to size - 1, so it lands after ъ and
                // before the last letter.
                words[0].insert(0, 1, '\xFA');
                words[0].insert(1 + draw.below(words[0].size() - 1), 1, '\xFD');
            }
            return Joined(words);
        }
    }

    // Compares the one-query search with the index, then checks the sieve one way only: each hit
    // must be among the kept records, while the sieve may keep records that are no hits. A failed
    // assertion leaves this helper, not the calling test, so later queries still run.
    static void ExpectSameFind(const std::string& query)
    {
        const auto once = ForgivingSearch::FindOnce(d_->records, d_->streets, query);
        ASSERT_EQ(once, indexed_->find(query)) << "find «" << query << "»";
        QuerySieve sieve(query, d_->streets);
        std::vector<std::uint16_t> kept;
        sieve.sift(d_->records, kept);
        // binary_search needs kept in ascending order, so this relies on sift listing the records
        // that way.
        for (const ForgivingHit& hit : once)
            ASSERT_TRUE(std::binary_search(kept.begin(), kept.end(), hit.record))
                << "find «" << query << "», record " << hit.record;
    }

    // Runs the criteria twice, with the name box read as a name only and then as a whole query,
    // since the two readings can give different hits.
    static void ExpectSameSearch(const SearchCriteria& criteria)
    {
        for (const bool nameAsQuery : {false, true}) {
            const auto once = ForgivingSearch::SearchOnce(d_->records, d_->streets, criteria, nameAsQuery);
            ASSERT_EQ(once, indexed_->search(criteria, nameAsQuery))
                << "search name «" << criteria.nameText << "» street «" << criteria.streetText << "» house «"
                << criteria.houseText << "» phone «" << criteria.phoneText << "»";
        }
    }

    static std::unique_ptr<Directory> d_;
    static std::unique_ptr<ForgivingSearch> indexed_;
};

std::unique_ptr<Directory> ForgivingOnce::d_;
std::unique_ptr<ForgivingSearch> ForgivingOnce::indexed_;

TEST_F(ForgivingOnce, QueriesOfEveryKindDrawnFromTheRecords)
{
    // One generator serves all 84 queries (14 ways, six records each), and some ways draw again
    // for the typo's place. Adding a way or a draw in the middle therefore changes the queries
    // after it.
    Draw draw(11);
    const std::size_t loaded = d_->records.loadedCount();
    for (std::size_t way = 0; way < 14; ++way)
        for (int i = 0; i < 6; ++i)
            ExpectSameFind(QueryFor(draw.below(loaded), way, draw));
}

TEST_F(ForgivingOnce, HeavyAndOddQueries)
{
    // Queries that match very much, nothing at all, or consist of labels, separators and single
    // letters, plus one word of 4000 letters and one query of many short words.
    const std::string heavy[] = {
        "*", "", " ", "...", W("а"), W("И."), W("И. П."), "1", "12", "0", W("ул. д. кв."), std::string(4000, '\xE0'),
        "IT", "it", W("12а"), W("Школа №1"), W("ёлка"), "Bdfyjd", "1 ", "(8)", "+7 ", W("Ленина"), W("Иван Иван Иван"),
        W("аб вг де жз ий кл мн оп рс ту фх цч шщ ъы ьэ юя"),
    };
    for (const std::string& query : heavy)
        ExpectSameFind(query);
}

TEST_F(ForgivingOnce, CriteriaEachInItsOwnField)
{
    Draw draw(12);
    const RecordTable& t = d_->records;
    // Six rounds for each of the four kinds of criteria, each on a newly drawn record.
    for (int i = 0; i < 24; ++i) {
        const std::size_t r = draw.below(t.loadedCount());
        SearchCriteria c;
        switch (i % 4) {
        case 0:
            // Ways 0 to 5 are the forms of a name: whole, mistyped, in the other layout, reordered
            // or with initials.
            c.nameText = QueryFor(r, draw.below(6), draw);
            break;
        case 1:
            c.streetText = std::string(d_->streets.nameAt(t.streetIndex(r)));
            c.houseText = std::string(t.text(TextField::house, r));
            break;
        case 2:
            c.phoneText = std::string(t.text(TextField::phone, r));
            break;
        default:
            // Way 9 is a street and house, put in the name box on purpose: it makes sense only
            // when that box is read as a whole query.
            c.nameText = QueryFor(r, 9, draw);
            c.apartmentText = std::to_string(t.apartment(r));
            break;
        }
        ExpectSameSearch(c);
    }
    // Criteria left as constructed must also agree.
    ExpectSameSearch(SearchCriteria{});
}

}  // namespace
