/*
 * Checks which records the forgiving search finds, and in what order, on 23 hand-made records
 * whose list positions serve as the expected results. The fixture puts them into a directory and
 * builds one index over it; the tests then send free queries or separate criteria and compare the
 * ranked record numbers. Free queries from the table also go through the search made for one
 * query, which must rank alike. The edit distance and keyboard layout helpers are tested on their
 * own, and the suggestion made for a record is handed back to the plain search.
 */
#include "directory/Directory.h"
#include "directory/EditDistance.h"
#include "directory/ForgivingSearch.h"
#include "directory/KeyboardLayout.h"
#include "directory/RecordSearch.h"
#include "directory/SearchSuggestion.h"
#include "tests/directory/SampleFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Streets by index; the records below name them.
enum Street : std::uint16_t { kLenina, kSadovaya, kMay, kMarch, kLevina, kOther };

// One record as written in the source. The suffix and name pass through W on their way into the
// table, but house, building and phone go in as they are and so must stay ASCII.
struct Row {
    std::uint16_t street;
    const char* house;
    const char* suffix;
    const char* building;
    std::uint16_t apartment;
    const char* phone;
    const char* name;
};

// Hand-made records; the tests name them by their index in this list.
const Row kRows[] = {
    {kOther, "1", "", "0", 0, "111111", "Иванов Иван Ильич"},                  // 0
    {kOther, "2", "", "0", 0, "111112", "Иванов Пётр Ильич"},                  // 1
    {kOther, "3", "", "0", 0, "111113", "Семёнова Анна Павловна"},             // 2
    {kOther, "4", "", "0", 0, "111114", "Кузнецова Ольга Петровна"},           // 3
    {kOther, "5", "", "0", 0, "660533", "Жуков Олег Юрьевич"},                 // 4
    {kOther, "6", "", "0", 0, "1660533", "Хромов Эдуард Львович"},             // 5
    {kOther, "7", "", "0", 0, "6605331", "Римский-Корсаков Николай Андреевич"},// 6
    {kOther, "8", "", "0", 0, "222221", "IT-Сервис"},                          // 7
    {kOther, "9", "", "0", 0, "222222", "Школа №12"},                          // 8
    {kLenina, "12", "", "0", 45, "333331", "Петров Олег Ильич"},               // 9
    {kLenina, "12", "", "0", 46, "333332", "Орлов Глеб Ильич"},                // 10
    {kLenina, "24", "в", "0", 0, "333333", "Аптека №3"},                        // 11
    {kLenina, "24", "", "0", 0, "333334", "Гусев Иван Ильич"},                 // 12
    {kLenina, "14", "/2", "0", 7, "333335", "Зуев Лев Ильич"},                 // 13
    {kLenina, "94", "", "2", 0, "333336", "Баня №1"},                          // 14
    {kLenina, "94", "", "0", 0, "333337", "Кафе \"Уют\""},                     // 15
    {kMay, "5", "", "0", 0, "444441", "Ким Юн"},                               // 16
    {kOther, "1", "", "0", 5, "444442", "Майская Ольга Ильинична"},            // 17
    {kSadovaya, "30", "", "0", 0, "555551", "Петрова Анна Ильинична"},         // 18
    {kOther, "31", "", "0", 0, "555552", "Садовая Анна Ильинична"},            // 19
    {kOther, "32", "", "0", 0, "555553", "Петрова Анна"},                      // 20
    {kOther, "33", "", "0", 0, "555554", "Петрова"},                           // 21
    {kLevina, "12", "", "0", 0, "555555", "Нина Заречная"},                    // 22
};
constexpr std::size_t kRowCount = std::size(kRows);

// Holds the directory and its index as statics shared by the tests of a suite, which only read
// them.
class ForgivingSearchTest : public ::testing::Test {
protected:
    // Runs once for each suite, so again for the parameterized classes derived from this one.
    // Suites run one after another, and each set-up replaces the pointers the previous tear-down
    // deleted.
    static void SetUpTestSuite()
    {
        d_ = new Directory;
        // In the order of the Street enum, whose values index this list. kOther is 5, the first
        // index past it, so those records get a generated street name.
        const char* streets[] = {"Ленина", "Садовая", "1 Мая", "8 Марта", "Левина"};
        for (std::size_t i = 0; i < kStreetCount; ++i)
            d_->streets.names[i] = i < std::size(streets) ? W(streets[i]) : SampleStreetName(i);
        // Records are appended in list order, which makes a row's position its record number; a
        // row put in the middle would shift the expected numbers after it.
        for (const Row& r : kRows)
            d_->records.append({r.street, r.house, W(r.suffix), r.building, r.apartment, r.phone, W(r.name)});
        search_ = new ForgivingSearch;
        search_->build(d_->records, d_->streets);
    }
    static void TearDownTestSuite()
    {
        // The index first, then the directory it was built over.
        delete search_;
        delete d_;
    }

    static std::vector<int> Find(const char* utf8Query)
    {
        return Records(search_->find(W(utf8Query)));
    }
    // Drops the costs and keeps the rank order, so the tables need to list record numbers only.
    static std::vector<int> Records(const std::vector<ForgivingHit>& hits)
    {
        std::vector<int> records;
        for (const ForgivingHit& h : hits)
            records.push_back(h.record);
        return records;
    }

    static Directory* d_;
    static ForgivingSearch* search_;
};
Directory* ForgivingSearchTest::d_ = nullptr;
ForgivingSearch* ForgivingSearchTest::search_ = nullptr;

struct FindCase {
    const char* query;
    std::vector<int> ranked;  // every hit, in rank order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FindCase. Without it a failure would show the raw bytes of the struct instead of the query.
void PrintTo(const FindCase& c, std::ostream* out) { *out << c.query; }

class FindRanks : public ForgivingSearchTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindRanks, HitsInRankOrder)
{
    // The whole list is compared, so an extra hit fails as much as a missing or misplaced one.
    EXPECT_EQ(Find(GetParam().query), GetParam().ranked);
    // The search made for one query reads these names as the index does.
    EXPECT_EQ(Records(ForgivingSearch::FindOnce(d_->records, d_->streets, W(GetParam().query))), GetParam().ranked);
}

// How the edit limits work out: "Кзунецва" is two edits from "Кузнецова" (a swap and a lost о) and
// is found, while "Кзунецв" also lacks the а, three edits, and is not. "Жкуов" is one swap from
// "Жуков"; "Жкуво" has two, too many for five letters. "Ленина 12" ranks record 22 last because
// its street, Левина, is one letter off. "66-05-33" equals phone 660533, ends 1660533 and lies
// inside 6605331, hence 4, 5, 6. "8 Марта" is a known street, but no row lives there.
INSTANTIATE_TEST_SUITE_P(
    Rules, FindRanks,
    ::testing::Values(
        // the wrong keyboard layout, punctuation keys included
        FindCase{"Bdfyjd Bdfy", {0}}, FindCase{";erjd", {4}}, FindCase{"{hjvjd", {5}},
        FindCase{"[hjvjd", {5}}, FindCase{"'lefhl", {5}}, FindCase{"Irjkf #12", {8}},
        // case and ё on both sides
        FindCase{"семенова", {2}}, FindCase{"СЕМЁНОВА анна", {2}}, FindCase{"Семенова", {2}},
        // any order; each query word a word of its own
        FindCase{"Иван Иванов", {0}}, FindCase{"Ильич Пётр", {1, 9}}, FindCase{"Петров Петров", {}},
        // typos: one in 4-5 letters, two from 6, a swap is one, none below 4
        FindCase{"Ивнов Иван", {0}}, FindCase{"Иваонв Иван", {0}}, FindCase{"Иваанов Иван", {0}},
        FindCase{"Кзунецва", {3}}, FindCase{"Кзнецва", {3}} /* two lost from a long word */, FindCase{"Кзунецв", {}}, FindCase{"Кем", {}}, FindCase{"Жкуов", {4}},
        FindCase{"Жкуво", {}},
        // initials: first name then patronymic, before or after the surname
        FindCase{"Иванов И.И.", {0}}, FindCase{"Иванов И. И.", {0}}, FindCase{"И.И. Иванов", {0}},
        FindCase{"Иванов П.И.", {1}}, FindCase{"Иванов И.П.", {1}}, FindCase{"Иванов Ю.Ю.", {}},
        // phones with separators: equal, then ending with the digits, then holding them
        FindCase{"66-05-33", {4, 5, 6}}, FindCase{"66 05 33", {4, 5, 6}}, FindCase{"(660) 533", {4, 5, 6}},
        FindCase{"+6605331", {6}},
        // addresses: labels, the house equal, what is glued narrowing
        FindCase{"Ленина 12", {9, 10, 22}}, FindCase{"ул. Ленина, д. 12", {9, 10, 22}}, FindCase{"Ленина 12-45", {9}},
        FindCase{"Ленина д.12 кв.46", {10}}, FindCase{"Ленина 24в", {11}}, FindCase{"Ленина 24", {12, 11}} /* the letter not given ranks after */,
        FindCase{"Ленина 14/2", {13}}, FindCase{"Ленина 14/3", {}}, FindCase{"Ленина 94к2", {14}},
        FindCase{"Ленина 94 корп. 2", {14}}, FindCase{"Ленина 94 к2", {14}},
        FindCase{"Ktybyf 12", {9, 10, 22}},
        // a street beginning with a number stays a street
        FindCase{"1 Мая 5", {16}}, FindCase{"8 Марта", {}},
        // surname and street; the name outranks the street
        FindCase{"Петрова Садовая", {18}}, FindCase{"Садовая", {19, 18}},
        // the plain search's exact answer first, then by the edits
        FindCase{"Петрова", {21, 18, 20, 3, 9}},
        // hyphens, Latin that is really Latin, numbers in names
        FindCase{"Римский-Корсаков", {6}}, FindCase{"Корсаков Николай", {6}}, FindCase{"Римский Корсаков", {6}},
        FindCase{"IT-Сервис", {7}}, FindCase{"it сервис", {7}}, FindCase{"Школа №12", {8}},
        FindCase{"школа 12", {8}}, FindCase{"Школа 13", {}},
        // nothing to match
        FindCase{"", {}}, FindCase{"   ", {}}, FindCase{"ул. кв. корп.", {}}, FindCase{"ул. д. кв.", {}}, FindCase{".,;-!?", {}}));

TEST_F(ForgivingSearchTest, StarFindsEveryRecordInFileOrder)
{
    const std::vector<int> all = Find("*");
    // Asserted before the loop, so that a short or long list stops the test here.
    ASSERT_EQ(all.size(), kRowCount);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], static_cast<int>(i));
}

TEST_F(ForgivingSearchTest, AQueryMatchingEveryNameKeepsFileOrderAmongEquals)
{
    // Every name but the organisations' and Петрова's holds a word beginning with и or a.
    const std::vector<ForgivingHit> hits = search_->find(W("а"));
    // Without this an empty result would pass, as the loop below would have nothing to compare.
    ASSERT_FALSE(hits.empty());
    // Strictly ascending by cost, then by record number; a record listed twice in a row at the
    // same cost would fail as well.
    for (std::size_t i = 1; i < hits.size(); ++i)
        EXPECT_TRUE(hits[i - 1].cost < hits[i].cost ||
                    (hits[i - 1].cost == hits[i].cost && hits[i - 1].record < hits[i].record));
}

TEST_F(ForgivingSearchTest, AVeryLongQueryFindsNothingAndEnds)
{
    // Each query word needs a name word of its own, so 400 of them fit no record even though
    // "Иванов" alone does. The 4000 digits and letters then try a single piece far longer than any
    // stored phone or name.
    std::string words;
    for (int i = 0; i < 400; ++i)
        words += W("Иванов ");
    EXPECT_TRUE(search_->find(words).empty());
    EXPECT_TRUE(search_->find(std::string(4000, '7')).empty());
    EXPECT_TRUE(search_->find(std::string(4000, 'a')).empty());
}

TEST_F(ForgivingSearchTest, CostsGrowWithTheEdits)
{
    // at(0) throws when nothing is found, so a missing hit fails the test instead of reading past
    // an empty list.
    const auto cost = [](const char* q) { return search_->find(W(q)).at(0).cost; };
    // The costs compared belong to no edit, one edit (a lost о) and two edits (a swap as well),
    // all reaching record 3.
    EXPECT_LT(cost("Кузнецова"), cost("Кузнецва"));
    EXPECT_LT(cost("Кузнецва"), cost("Кзунецва"));
}

// One search form: a "*" leaves its field open, and ranked lists every expected hit in order.
struct CriteriaCase {
    const char* name;
    const char* phone;
    const char* street;
    const char* house;
    const char* building;
    const char* apartment;
    std::vector<int> ranked;
};

// Prints all six boxes, since no single one tells the cases apart.
void PrintTo(const CriteriaCase& c, std::ostream* out)
{
    *out << c.name << '|' << c.phone << '|' << c.street << '|' << c.house << '|' << c.building << '|' << c.apartment;
}

class CriteriaRanks : public ForgivingSearchTest, public ::testing::WithParamInterface<CriteriaCase> {};

TEST_P(CriteriaRanks, EachCriterionInItsOwnField)
{
    // Name, street and house go through W because they may hold Cyrillic; phone, building and
    // apartment are ASCII in every case.
    const CriteriaCase& c = GetParam();
    SearchCriteria criteria;
    criteria.nameText = W(c.name);
    criteria.phoneText = c.phone;
    criteria.streetText = W(c.street);
    criteria.houseText = W(c.house);
    criteria.buildingText = c.building;
    criteria.apartmentText = c.apartment;
    criteria.similar = false;
    EXPECT_EQ(Records(search_->search(criteria)), c.ranked);
}

// Separate fields are stricter than a free query. "Садовая" as a name gives 19 alone, where the
// free query adds 18 by its street. "Ленна" is one lost letter from Ленина but two edits from
// Левина, so only the nearer street counts and 22 stays out; "Ktybyf" with house 12 leaves it out
// too. "94к2" in the house box and "94" with building "2" reach the same record, and apartment 45
// narrows house 12 to record 9. With every box open the answer is the whole list in file order.
INSTANTIATE_TEST_SUITE_P(
    Rules, CriteriaRanks,
    ::testing::Values(CriteriaCase{"Ивнов", "*", "*", "*", "*", "*", {0, 1}},
                      CriteriaCase{"Садовая", "*", "*", "*", "*", "*", {19}},  // the name box reads names only
                      CriteriaCase{"*", "66-05-33", "*", "*", "*", "*", {4, 5, 6}},
                      CriteriaCase{"*", "*", "Ktybyf", "12", "*", "*", {9, 10}},
                      CriteriaCase{"*", "*", "Ленна", "12", "*", "*", {9, 10}},  // the nearest street alone
                      CriteriaCase{"*", "*", "Левина", "12", "*", "*", {22}},
                      CriteriaCase{"*", "*", "ул. Ленина", "24в", "*", "*", {11}},
                      CriteriaCase{"*", "*", "*", "14/2", "*", "*", {13}},
                      CriteriaCase{"*", "*", "*", "94к2", "*", "*", {14}},
                      CriteriaCase{"*", "*", "*", "94", "2", "*", {14}},
                      CriteriaCase{"*", "*", "*", "12", "*", "45", {9}},
                      CriteriaCase{"Петрова", "*", "*", "*", "*", "*", {21, 18, 20, 3, 9}},
                      CriteriaCase{"*", "*", "*", "*", "*", "*",
                                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}}));

TEST_F(ForgivingSearchTest, TheNameBoxCanTakeAWholeQuery)
{
    SearchCriteria criteria;
    criteria.nameText = W("Петров Ленина 12");
    // The true argument makes the name box a free query, so its street and house count. Record 10
    // shares that address but is named Орлов, which leaves 9 alone.
    EXPECT_EQ(Records(search_->search(criteria, true)), std::vector<int>{9});
}

TEST(EditDistance, SwapsAreOneEdit)
{
    // The distance is exact up to the budget; beyond it the answer is budget + 1, so "abcdef" and
    // "ghijkl", six edits apart, give 3 for a budget of 2.
    struct Case {
        const char* a;
        const char* b;
        unsigned budget;
        unsigned distance;
    };
    // "ca" to "abc" must be 3: a swapped pair may not be edited again. If it could, a swap and an
    // inserted b would make it 2.
    for (const Case& c : {Case{"abcd", "abcd", 2, 0}, Case{"abcd", "bacd", 2, 1}, Case{"abcd", "abdc", 2, 1},
                          Case{"abcd", "acd", 2, 1}, Case{"abcd", "abxcd", 2, 1}, Case{"abcd", "dcba", 2, 3},
                          Case{"ca", "abc", 3, 3}, Case{"", "abc", 5, 3}, Case{"abcdef", "ghijkl", 2, 3}})
        EXPECT_EQ(BoundedEditDistance(c.a, c.b, c.budget), c.distance) << c.a << ' ' << c.b;
}

TEST(KeyboardLayout, ReadsBackKeyByKey)
{
    // Each key gives the letter at the same place in the other layout, with case kept.
    EXPECT_EQ(LatinKeysToCyrillic("Bdfyjd Bdfy"), W("Иванов Иван"));
    // In a piece with Latin letters the punctuation keys are translated too: # becomes №, the
    // comma б, [ х, ; ж, the apostrophe э, and ? a comma.
    EXPECT_EQ(LatinKeysToCyrillic("Irjkf#1 ,f,f [kt, ;tyz 'nj Ktybyf?"), W("Школа№1 баба хлеб женя это Ленина,"));
    // Pieces without a Latin letter keep their punctuation.
    EXPECT_EQ(LatinKeysToCyrillic(W("Ktybyf, 12") ), W("Ленинаб 12"));
    EXPECT_EQ(LatinKeysToCyrillic(W("Ленина, 12")), W("Ленина, 12"));
    EXPECT_EQ(CyrillicKeysToLatin(W("ШЕ-Сервис")), "IT-Cthdbc");
}

}  // namespace

namespace {

TEST_F(ForgivingSearchTest, TheSuggestionNamesTheRecordAndItsCriteriaFindIt)
{
    // House 24 and its suffix в are written together. The line leaves out apartment 0 and building
    // "0".
    EXPECT_EQ(SuggestionLine(d_->records, d_->streets, 11), W("Может быть: Аптека №3, Ленина д.24в?"));
    const SearchCriteria criteria = SuggestionCriteria(d_->records, d_->streets, 11);
    ResultList results;
    // The plain search, not the forgiving one, so the criteria must fit the stored fields exactly.
    // Record 12 has the same street and house number but no suffix, and must not be found.
    ScanRecords(criteria, d_->records, d_->streets, results);
    // Asserted first, since entries[0] means something only when there is a hit.
    ASSERT_EQ(results.count, 1);
    EXPECT_EQ(results.entries[0], 11);
}

}  // namespace
