// The bad-file matrix through the search window under Wine: a damaged file
// gives the error box with its message and the window stays open and
// usable; a missing file gives its box and the window ends; a sound
// directory shows the right rows and finds the right records.
#include "tests/framework/ListViewProbe.h"
#include "tests/framework/TestDriver.h"
#include "tests/robustness/BadFileMatrix.h"

#include "framework/WinApp.h"
#include "ui/Cp1251Text.h"
#include "ui/DirectoryDlg.h"
#include "ui/Resource.h"

#include "directory/DirectoryLoader.h"
#include "directory/FileSource.h"
#include "directory/ReadError.h"
#include "directory/RowText.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

CWinApp theApp;

namespace {

// A cell shows at most 259 characters, the last place being the terminator's, so longer expected
// texts are cut before they are compared.
constexpr int kListBuffer = 260;
constexpr int kBoxes[] = {IDC_PHONE_BOX, IDC_NAME_BOX, IDC_STREET_BOX, IDC_HOUSE_BOX, IDC_BUILDING_BOX, IDC_APARTMENT_BOX};

std::wstring Utf8ToWide(const std::string& text)
{
    // The first call only measures. The length is passed in, so no terminator is counted, and an
    // empty text gives an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::wstring TextOf(HWND window)
{
    // One place more than the length, for the terminator GetWindowTextW writes; its return value
    // leaves that out, so the resize cuts it off again.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Whether the window stands in the middle of its monitor's work area, as
// every start places it.
bool CentredOnWorkArea(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT rect{};
    GetWindowRect(window, &rect);
    const RECT& area = monitor.rcWork;
    // Sums of opposite edges are twice the centre, which avoids halving. For an area from 0 to
    // 1000 and a window from 301 to 701, 1002 against 1000 is within 2: the centre is one pixel
    // off.
    return std::abs((rect.left + rect.right) - (area.left + area.right)) <= 2 &&
           std::abs((rect.top + rect.bottom) - (area.top + area.bottom)) <= 2;
}

// The case's directory as the core loads it, to compare rows with.
struct CoreDirectory {
    Directory directory;

    explicit CoreDirectory(const BadFileCase& c)
    {
        try {
            LoadDirectoryBytes(c.recordBytes.value_or(""), c.streetBytes.value_or(""), directory);
        } catch (const ReadError& error) {
            // A damaged case keeps what was read; the window reads the
            // street file after damaged records as well.
            if (error.fileName() == kRecordFileName)
                ReadStreetBytes(c.streetBytes.value_or(""));
        }
    }
    // Names read before a break stay in directory.streets; the error itself is dropped because
    // only the rows and names are wanted here.
    void ReadStreetBytes(std::string_view bytes)
    {
        try {
            MemorySource source(bytes);
            ArchiveReader archive(source, kStreetFileName, kStreetBufferSize);
            ReadStreets(archive, directory.streets);
        } catch (const ReadError&) {
        }
    }
    std::wstring Cell(std::size_t record, int column) const
    {
        // No search is run on this directory, so row and record number are the same. The text is
        // cut as the list's buffer cuts it.
        const auto text = CellText(directory, static_cast<int>(record), column);
        return Cp1251ToWide(CutForBuffer(text.value_or(""), kListBuffer));
    }
};

class BadFileWindow : public testing::TestWithParam<std::size_t> {
protected:
    const BadFileCase& Case() const { return BadFileCases()[GetParam()]; }

    void SetUp() override
    {
        // The process id keeps apart test processes that run at the same time, the index the cases
        // within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("kesto-bad-file-window-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetParam()));
        std::filesystem::create_directories(folder);
        WriteCaseFiles(Case(), folder);
        saved = std::filesystem::current_path();
        // The dialog is given no path, so the case's folder must be the current one before it is
        // opened.
        std::filesystem::current_path(folder);
    }
    void TearDown() override
    {
        // Back first, since Windows does not delete a folder that is a process's current one. A
        // failed removal goes to ignored instead of throwing.
        std::filesystem::current_path(saved);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    HWND Item(int id) const { return GetDlgItem(*dialog, id); }
    HWND List() const { return Item(IDC_RESULT_LIST); }
    void Command(int id) const
    {
        // The message a click on the button would send. SendMessageW returns only after it was
        // handled, so the caller can check the result at once.
        SendMessageW(*dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
    }

    // A search as the user sets it up: texts in the six boxes, the check
    // box, then the Search button.
    void Search(const SearchCriteria& criteria) const
    {
        // All six boxes are set, also those with "*", so nothing stays from an earlier search.
        const std::pair<int, const std::string*> boxes[] = {
            {IDC_PHONE_BOX, &criteria.phoneText},       {IDC_NAME_BOX, &criteria.nameText},
            {IDC_STREET_BOX, &criteria.streetText},     {IDC_HOUSE_BOX, &criteria.houseText},
            {IDC_BUILDING_BOX, &criteria.buildingText}, {IDC_APARTMENT_BOX, &criteria.apartmentText},
        };
        for (const auto& [id, text] : boxes)
            SetWindowTextW(Item(id), Cp1251ToWide(*text).c_str());
        CheckDlgButton(*dialog, IDC_SIMILAR, criteria.similar ? BST_CHECKED : BST_UNCHECKED);
        Command(IDC_SEARCH);
    }

    bool Alive() const
    {
        // IsWindow comes first so that the other two are asked only of a real window. A modal box
        // disables its owner, so being enabled also means that no such box is in front.
        return IsWindow(dialog->GetSafeHwnd()) && IsWindowVisible(*dialog) && IsWindowEnabled(*dialog);
    }

    INT_PTR Run()
    {
        // The driver must start before DoModal, which does not return until the window ends; the
        // queued steps run while it is open. Steps left over mean that the window ended too early.
        theApp.mainWnd = dialog.get();
        driver.Start();
        const INT_PTR result = dialog->DoModal();
        theApp.mainWnd = nullptr;
        EXPECT_TRUE(driver.Finished()) << "steps left when the window ended";
        EXPECT_FALSE(driver.TimedOut());
        return result;
    }

    std::filesystem::path folder, saved;
    std::unique_ptr<CDirectoryDlg> dialog = std::make_unique<CDirectoryDlg>();
    TestDriver driver;
};

TEST_P(BadFileWindow, ShowsTheErrorBoxOrTheRightRows)
{
    const BadFileCase& c = Case();
    // The steps below capture core, box and c by reference and run inside Run, so all three must
    // live until it returns.
    const CoreDirectory core(c);
    MessageBoxSeen box;
    // Keeps what it found in box, where the following step reads the text and presses OK.
    const auto boxAppears = [&] {
        box = FindMessageBox();
        return box.window != nullptr;
    };

    if (c.outcome != LoadOutcome::loaded) {
        // The file's own box; after OK the window ends without being used.
        driver.Then(boxAppears).ThenDo([&] {
            EXPECT_EQ(box.text, c.outcome == LoadOutcome::recordFileNotOpened ? L"ERROR: проблемы с файлом test.TTT"
                                                                              : L"ERROR: проблемы с файлом UUUU.str");
            EXPECT_FALSE(box.stopIcon);
            PressMessageBoxOk(box.window);
        });
        Run();
        EXPECT_FALSE(IsWindow(dialog->GetSafeHwnd()));
        return;
    }

    if (c.error) {
        // The read error's box with the stop icon; after OK the window is
        // open and usable: a row for each record read whole, every box at
        // "*", the streets of a sound street file offered, Reset as always,
        // and it still searches.
        const std::size_t streetsOffered =
            c.error->fileName == kRecordFileName ? kStreetCount : c.streetsRead.value_or(0);
        // A damaged record file does not stop the street file from being read, so all kStreetCount
        // streets are offered; a damaged street file gives those before the break.
        driver.Then(boxAppears)
            .ThenDo([&] {
                EXPECT_EQ(box.text, Utf8ToWide(c.error->Message()));
                EXPECT_TRUE(box.stopIcon);
                PressMessageBoxOk(box.window);
            })
            .Then([&] { return Alive(); })
            .ThenDo([&] {
                EXPECT_FALSE(FindMessageBox().window) << "one box only";
                EXPECT_TRUE(CentredOnWorkArea(*dialog)) << "the window opened in its template's corner";
                EXPECT_EQ(RowCount(List()), static_cast<int>(c.recordsLoaded));
                for (int id : kBoxes)
                    EXPECT_EQ(TextOf(Item(id)), L"*") << "box " << id;
                // One entry more than the streets: 7 streets read give a count of 8.
                EXPECT_EQ(SendMessageW(Item(IDC_STREET_BOX), CB_GETCOUNT, 0, 0),
                          static_cast<LRESULT>(1 + streetsOffered));
                if (c.recordsLoaded > 0) {
                    // The first and the last loaded record, which are the same when only one was
                    // loaded. The check above keeps 0 - 1 from wrapping round.
                    for (std::size_t record : {std::size_t{0}, c.recordsLoaded - 1}) {
                        for (int column = 0; column < 3; ++column)
                            EXPECT_EQ(CellShown(List(), static_cast<int>(record), column),
                                      core.Cell(record, column))
                                << "record " << record << " column " << column;
                    }
                }
                // Other texts first, so that Reset has something to undo.
                for (int id : kBoxes)
                    SetWindowTextW(Item(id), L"12");
                Command(IDC_RESET);
                for (int id : kBoxes)
                    EXPECT_EQ(TextOf(Item(id)), L"*") << "box " << id;
                // The default criteria match every record, so the row count shows whether the
                // search stays within the loaded ones.
                Search(SearchCriteria{});
                EXPECT_TRUE(Alive());
                EXPECT_EQ(RowCount(List()), static_cast<int>(c.recordsLoaded)) << "only loaded records are found";
                Command(IDCANCEL);
            });
        EXPECT_EQ(Run(), IDCANCEL);
        return;
    }

    driver.Then([&] { return Alive(); }).ThenDo([&] {
        EXPECT_FALSE(FindMessageBox().window);
        EXPECT_TRUE(CentredOnWorkArea(*dialog));
        EXPECT_EQ(RowCount(List()), static_cast<int>(kRecordCount));
        // Done before any search, while row r still shows record r.
        for (const ExpectedRow& row : c.rows) {
            const int r = static_cast<int>(row.record);
            EXPECT_EQ(CellShown(List(), r, 0), Cp1251ToWide(row.name.substr(0, kListBuffer - 1))) << "record " << r;
            EXPECT_EQ(CellShown(List(), r, 1), Cp1251ToWide(row.phone)) << "record " << r;
            EXPECT_EQ(CellShown(List(), r, 2), Cp1251ToWide(row.address)) << "record " << r;
        }
        for (const ExpectedSearch& search : c.searches) {
            SCOPED_TRACE("phone " + search.criteria.phoneText + (search.criteria.similar ? ", similar" : ", exact"));
            Search(search.criteria);
            ASSERT_EQ(RowCount(List()), static_cast<int>(search.hits.size()));
            // After a search, row r shows record hits[r]: with hits {4, 9}, row 1 is compared with
            // record 9 of core.
            for (std::size_t r = 0; r < search.hits.size(); ++r)
                for (int column = 0; column < 3; ++column)
                    EXPECT_EQ(CellShown(List(), static_cast<int>(r), column), core.Cell(search.hits[r], column));
        }
        Command(IDC_RESET);
        for (int id : kBoxes)
            EXPECT_EQ(TextOf(Item(id)), L"*") << "box " << id;
        EXPECT_TRUE(Alive());
        Command(IDCANCEL);
    });
    EXPECT_EQ(Run(), IDCANCEL);
}

std::string CaseName(const testing::TestParamInfo<std::size_t>& info)
{
    // googletest wants only letters, digits and underscores here. The index in front keeps apart
    // names that become equal, such as "a-b" and "a b".
    std::string name = BadFileCases()[info.param].name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return std::to_string(info.param) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Matrix, BadFileWindow, testing::Range<std::size_t>(0, BadFileCases().size()), CaseName);

}  // namespace
