// OnSearch in the real search window, with the sample directory loaded,
// against ScanRecords alone, for the same searches as the native benchmark.
// Each round takes every figure of every search once, so that all of them
// see the same state of the machine; medians are printed.
//
//   kesto_win_bench [ROUNDS]     (default 30)

#include "framework/WaitCursor.h"
#include "framework/WinApp.h"
#include "ui/Cp1251Text.h"
#include "ui/CriterionBoxes.h"
#include "ui/DirectoryDlg.h"
#include "ui/Resource.h"
#include "ui/ResultsCommands.h"

#include "bench/CriteriaSets.h"

#include "directory/RecordSearch.h"
#include "directory/SortKeys.h"
#include "tools/SampleGenerator.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

CWinApp theApp;

namespace {

double Now()
{
    static const double perMicrosecond = [] {
        LARGE_INTEGER frequency;
        ::QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1e6;
    }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / perMicrosecond;
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// What one search costs, four ways, in microseconds per run.
struct Figures {
    std::vector<double> onSearch;      // the Search button's command, as the window handles it
    std::vector<double> unthrottled;   // OnSearch's steps with every bar move and list step painted at once
    std::vector<double> windowDeferred;  // the same steps with the whole window's drawing off, as before
    std::vector<double> withPaint;     // the same, and the window repainted
    std::vector<double> unthrottledPaint;  // the steps as they were, and the window repainted
    std::vector<double> withProgress;  // ScanRecords moving the window's progress bar
    std::vector<double> bareScan;      // ScanRecords alone
    std::vector<double> listRefresh;   // emptying the list and giving it the hit count
};

class WindowBench {
public:
    WindowBench(CDirectoryDlg& dialog, int rounds) : dialog_(dialog), rounds_(rounds) {}

    // Runs inside the dialog's modal loop once its window is up.
    void Run()
    {
        const HWND window = dialog_.GetSafeHwnd();
        searches_ = RealUseSearches(dialog_.directory().records, dialog_.directory().streets);
        figures_.assign(searches_.size(), {});
        auto scratch = std::make_unique<ResultList>();
        for (int round = 0; round < rounds_; ++round) {
            for (std::size_t s = 0; s < searches_.size(); ++s) {
                const SearchCriteria& criteria = searches_[s].criteria;
                Figures& f = figures_[s];
                Enter(window, criteria);
                f.onSearch.push_back(Timed([&] { ClickSearch(window); }));
                ::UpdateWindow(window);
                f.unthrottled.push_back(Timed([&] { UnthrottledSearch(); }));
                ::UpdateWindow(window);
                f.windowDeferred.push_back(Timed([&] { WindowDeferredSearch(window); }));
                ::UpdateWindow(window);
                ::UpdateWindow(window);  // nothing left to paint from the run before
                f.withPaint.push_back(Timed([&] {
                    ClickSearch(window);
                    ::UpdateWindow(window);
                }));
                f.unthrottledPaint.push_back(Timed([&] {
                    UnthrottledSearch();
                    ::UpdateWindow(window);
                }));
                checkSameHits(s, *scratch, criteria);
                f.withProgress.push_back(Timed([&] {
                    ScanRecords(criteria, dialog_.directory().records, dialog_.directory().streets, *scratch,
                                [&](std::size_t i) { dialog_.progress.SetPos(static_cast<int>(i)); });
                    dialog_.progress.SetPos(0);
                }));
                f.bareScan.push_back(
                    Timed([&] { ScanRecords(criteria, dialog_.directory().records, dialog_.directory().streets, *scratch); }));
                ::UpdateWindow(window);
                f.listRefresh.push_back(Timed([&] {
                    dialog_.listView.DeleteAllItems();
                    dialog_.listView.SetItemCountEx(dialog_.directory().results.count, LVSICF_NOINVALIDATEALL);
                }));
            }
        }
        timeListActions(window);
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    }

    void Print() const
    {
        std::printf("the whole directory's 27135 rows, medians of %d rounds, microseconds:\n", rounds_);
        std::printf("  keys made once per load: %.0f\n", Median(keysMade_));
        for (std::size_t i = 0; i < sorts_.size(); ++i)
            std::printf("  heading click, column %zu %s: %.0f\n", i / 2, i % 2 ? "descending" : "ascending",
                        Median(sorts_[i]));
        std::printf("  select all: %.0f; copy every row to the clipboard: %.0f\n", Median(selections_),
                    Median(copies_));

        std::printf("medians of %d rounds, microseconds; \"unthrottled\" is OnSearch's steps with every bar move"
                    " painted at once; \"win-defer\" the same steps with the whole window's drawing off and the bar"
                    " painted at most once a frame (ratios: that / OnSearch); \"bar\" is the share of that which"
                    " the 100 moves of the progress bar take,"
                    " \"list\" that of emptying the list and setting its count\n",
                    rounds_);
        std::printf("%-22s %6s %9s %11s %7s %9s %7s %9s %11s %9s %9s %7s %9s %5s %5s\n", "search", "hits", "OnSearch",
                    "unthrottled", "ratio", "win-defer", "ratio", "+paint", "unthr+paint", "scan+bar", "list", "scan",
                    "OnS/scan", "bar", "list");
        for (std::size_t s = 0; s < searches_.size(); ++s) {
            const Figures& f = figures_[s];
            const double onSearch = Median(f.onSearch), paint = Median(f.withPaint);
            const double withBar = Median(f.withProgress), bare = Median(f.bareScan);
            const double list = Median(f.listRefresh), unthrottled = Median(f.unthrottled);
            const double windowDeferred = Median(f.windowDeferred);
            std::printf("%-22s %6u %9.0f %11.0f %6.1fx %9.0f %6.2fx %9.0f %11.0f %9.0f %9.0f %7.1f %8.0fx %4.0f%% %4.0f%%\n",
                        searches_[s].slug.c_str(), hits_.empty() ? 0u : hits_[s], onSearch, unthrottled,
                        unthrottled / onSearch, windowDeferred, windowDeferred / onSearch, paint,
                        Median(f.unthrottledPaint), withBar, list, bare, onSearch / bare,
                        100.0 * (withBar - bare) / unthrottled, 100.0 * list / unthrottled);
        }
        if (mismatch_)
            std::printf("WARNING: the window's hits differ from the bare scan's\n");
    }

private:
    template <class Action>
    static double Timed(const Action& action)
    {
        const double start = Now();
        action();
        return Now() - start;
    }

    void Enter(HWND window, const SearchCriteria& c)
    {
        const std::pair<int, const std::string*> boxes[] = {
            {IDC_PHONE_BOX, &c.phoneText}, {IDC_NAME_BOX, &c.nameText},         {IDC_STREET_BOX, &c.streetText},
            {IDC_HOUSE_BOX, &c.houseText}, {IDC_BUILDING_BOX, &c.buildingText}, {IDC_APARTMENT_BOX, &c.apartmentText},
        };
        for (const auto& [id, text] : boxes)
            ::SetDlgItemTextW(window, id, Cp1251ToWide(*text).c_str());
        ::CheckDlgButton(window, IDC_SIMILAR, c.similar ? BST_CHECKED : BST_UNCHECKED);
    }

    // A heading click on each column, both ways, and copying every row, as
    // the list's notifications and the menu's command reach the window.
    void timeListActions(HWND window)
    {
        ::SetDlgItemTextW(window, IDC_PHONE_BOX, L"*");
        for (int id : {IDC_NAME_BOX, IDC_STREET_BOX, IDC_HOUSE_BOX, IDC_BUILDING_BOX, IDC_APARTMENT_BOX})
            ::SetDlgItemTextW(window, id, L"*");
        ClickSearch(window);
        sorts_.assign(6, {});
        for (int round = 0; round < rounds_; ++round) {
            keysMade_.push_back(Timed([&] {
                SortKeys keys;
                keys.make(dialog_.directory());
            }));
            for (int column = 0; column < 3; ++column)
                for (int way = 0; way < 2; ++way) {
                    NMLISTVIEW click{};
                    click.hdr = {dialog_.listView.GetSafeHwnd(), IDC_RESULT_LIST, static_cast<UINT>(LVN_COLUMNCLICK)};
                    click.iItem = -1;
                    click.iSubItem = column;
                    sorts_[static_cast<std::size_t>(column * 2 + way)].push_back(Timed([&] {
                        ::SendMessageW(window, WM_NOTIFY, IDC_RESULT_LIST, reinterpret_cast<LPARAM>(&click));
                    }));
                    ::UpdateWindow(window);
                }
            selections_.push_back(Timed([&] { ::SendMessageW(window, WM_COMMAND, IDM_SELECT_ALL, 0); }));
            copies_.push_back(Timed([&] { ::SendMessageW(window, WM_COMMAND, IDM_COPY_ROWS, 0); }));
            ::UpdateWindow(window);
        }
    }

    // OnSearch's steps as the window ran them with the whole window's drawing
    // off (WM_SETREDRAW to the dialog) and the bar painted at most once a
    // frame, before only the list and the bar were deferred.
    void WindowDeferredSearch(HWND window)
    {
        CDirectoryDlg& d = dialog_;
        d.UpdateData(TRUE);
        CWaitCursor wait;
        ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
        auto lastPaint = std::chrono::steady_clock::now();
        auto setPos = [&](int position) {
            d.progress.SetPos(position);
            if (std::chrono::steady_clock::now() - lastPaint < std::chrono::milliseconds(16))
                return;
            ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
            ::RedrawWindow(d.progress, nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
            ::SendMessageW(window, WM_SETREDRAW, FALSE, 0);
            lastPaint = std::chrono::steady_clock::now();
        };
        const SearchCriteria criteria = CriteriaInTheBoxes();
        ScanRecords(criteria, d.directory().records, d.directory().streets, *stepHits_,
                    [&](std::size_t i) { setPos(static_cast<int>(i)); });
        d.listView.DeleteAllItems();
        d.listView.SetItemCountEx(stepHits_->count, LVSICF_NOINVALIDATEALL);
        setPos(0);
        d.sort.Clear(d.listView);
        wait.Restore();
        ::SendMessageW(window, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    SearchCriteria CriteriaInTheBoxes() const
    {
        SearchCriteria criteria;
        for (const Criterion& criterion : kCriteria) {
            wchar_t text[256] = {};
            ::GetDlgItemTextW(dialog_, BoxIdOf(criterion), text, static_cast<int>(std::size(text)));
            criteria.*criterion.text = WideToCp1251(text).value_or("");
        }
        criteria.similar = dialog_.similar;
        return criteria;
    }

    // OnSearch's steps with each progress move and each list step drawn
    // as it happens, as the window searched before the bar was throttled.
    void UnthrottledSearch()
    {
        CDirectoryDlg& d = dialog_;
        d.UpdateData(TRUE);
        CWaitCursor wait;
        const SearchCriteria criteria = CriteriaInTheBoxes();
        ScanRecords(criteria, d.directory().records, d.directory().streets, *stepHits_,
                    [&](std::size_t i) { d.progress.SetPos(static_cast<int>(i)); });
        d.listView.DeleteAllItems();
        d.listView.SetItemCountEx(stepHits_->count, LVSICF_NOINVALIDATEALL);
        d.progress.SetPos(0);
        wait.Restore();
    }

    static void ClickSearch(HWND window)
    {
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, IDC_SEARCH)));
    }

    // The window's search and the bare scan must find the same records.
    void checkSameHits(std::size_t s, ResultList& scratch, const SearchCriteria& criteria)
    {
        ScanRecords(criteria, dialog_.directory().records, dialog_.directory().streets, scratch);
        if (hits_.size() <= s)
            hits_.resize(s + 1);
        hits_[s] = scratch.count;
        mismatch_ = mismatch_ || scratch.count != dialog_.directory().results.count ||
                    !std::equal(scratch.entries.begin(), scratch.entries.begin() + scratch.count,
                                dialog_.directory().results.entries.begin());
    }

    CDirectoryDlg& dialog_;
    int rounds_;
    std::vector<NamedSearch> searches_;
    std::vector<Figures> figures_;
    std::vector<double> keysMade_;
    std::vector<std::vector<double>> sorts_;  // [column * 2 + (descending ? 1 : 0)]
    std::vector<double> selections_;
    std::vector<double> copies_;
    std::vector<unsigned> hits_;
    bool mismatch_ = false;
    // The old steps' hits: the window's own list is the window's to write, and
    // holds the same hits, for the search clicked just before.
    std::unique_ptr<ResultList> stepHits_ = std::make_unique<ResultList>();
};

WindowBench* bench = nullptr;
CDirectoryDlg* dialog = nullptr;

// A thread timer: it fires from inside the dialog's own loop.
void CALLBACK Tick(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (!dialog->GetSafeHwnd() || !::IsWindowVisible(dialog->GetSafeHwnd()))
        return;  // not up yet
    ::KillTimer(nullptr, timer);
    bench->Run();
}

std::filesystem::path MakeFolder()
{
    std::random_device entropy;
    for (;;) {
        auto path = std::filesystem::temp_directory_path() / ("kesto-win-bench-" + std::to_string(entropy()));
        if (std::filesystem::create_directory(path))
            return path;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::filesystem::path folder;
    try {
        folder = MakeFolder();
        WriteSampleDirectory(folder, 1);
        std::filesystem::current_path(folder);  // the window reads its files from here
        auto window = std::make_unique<CDirectoryDlg>();
        WindowBench timing(*window, rounds);
        dialog = window.get();
        bench = &timing;
        ::SetTimer(nullptr, 0, 50, Tick);
        window->DoModal();
        timing.Print();
        std::filesystem::current_path(folder.parent_path());
        std::filesystem::remove_all(folder);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kesto_win_bench: %s\n", error.what());
        return 1;
    }
}
