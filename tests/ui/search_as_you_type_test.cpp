// Searching as you type follows every change the user makes, not only
// typing: a street chosen from the list with the keyboard, the check box,
// each option and Reset.
#include "tests/ui/DirectoryWindow.h"

#include "ui/Cp1251Text.h"
#include "ui/ResultsCommands.h"

#include "directory/RecordSearch.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The street the box offers first after "*": the boxes sort their items.
std::string FirstStreet(const StreetTable& streets)
{
    std::vector<std::wstring> names;
    for (const std::string& name : streets.names)
        names.push_back(Cp1251ToWide(name));
    std::sort(names.begin(), names.end(),
              [](const std::wstring& a, const std::wstring& b) { return ::lstrcmpiW(a.c_str(), b.c_str()) < 0; });
    return *WideToCp1251(names.front());
}

class SearchAsYouTypeTest : public DirectoryWindowTest {
protected:
    // One change the user makes, and the criteria the window then stands at.
    struct Change {
        const char* what;
        std::function<void()> make;
        SearchCriteria criteria;
    };

    // Each change in turn: the rows become the search of the criteria it
    // leaves, which each time differs from the rows before it.
    void ExpectEachChangeSearches(const std::vector<Change>& changes)
    {
        int before = static_cast<int>(kRecordCount);
        for (const Change& change : changes) {
            const ResultList hits = sample.Search(change.criteria);
            ASSERT_NE(hits.count, before) << change.what << ": a change the rows would not show";
            before = hits.count;
            driver.ThenDo(change.make).Then([this, hits] { return RowCount(List()) == hits.count; }).ThenDo([=, this] {
                for (int row = 0; row < std::min<int>(hits.count, 3); ++row)
                    EXPECT_EQ(CellShown(List(), row, 0), sample.Cell(hits, row, 0).substr(0, 259)) << change.what << " row " << row;
            });
        }
    }
};

TEST_F(SearchAsYouTypeTest, EveryChangeOfACriterionOrAModeSearches)
{
    const std::string street = FirstStreet(sample.streets);
    const std::string name(sample.records.text(TextField::name, 5).substr(0, 4));
    SearchCriteria byStreet;
    byStreet.streetText = street;
    SearchCriteria exactName;  // a name's first letters, which exactly are no name
    exactName.nameText = name;
    exactName.similar = false;
    SearchCriteria similarName = exactName;
    similarName.similar = true;
    SearchCriteria anyCase = similarName;  // the same letters in small letters, case ignored
    anyCase.ignoreCase = true;
    SearchCriteria lowerName = similarName;

    std::wstring lower = Cp1251ToWide(name);
    ::CharLowerW(lower.data());
    lowerName.nameText = *WideToCp1251(lower);
    anyCase.nameText = lowerName.nameText;

    WhenShown().ThenDo([this] {
        Command(IDM_SEARCH_AS_YOU_TYPE);
        ::SetFocus(Item(IDC_STREET_BOX));
    });
    ExpectEachChangeSearches({
        {"Down in the street box", [] { PressKey(VK_DOWN); }, byStreet},
        {"Reset", [this] { ClickOn(Item(IDC_RESET)); }, SearchCriteria{}},
        {"the check box cleared",
         [this, name] {
             Enter(IDC_NAME_BOX, Cp1251ToWide(name));  // set at once: no search of its own
             ClickOn(Item(IDC_SIMILAR));
         },
         exactName},
        {"the check box set again", [this] { ClickOn(Item(IDC_SIMILAR)); }, similarName},
        {"«Без учёта регистра» on",
         [this, lower] {
             Enter(IDC_NAME_BOX, lower);
             ::SendMessageW(*dialog, WM_SYSCOMMAND, IDM_IGNORE_CASE, 0);
         },
         anyCase},
        {"«Без учёта регистра» off", [this] { ::SendMessageW(*dialog, WM_SYSCOMMAND, IDM_IGNORE_CASE, 0); }, lowerName},
    });
    driver.ThenDo([] { PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);
}

}  // namespace
