// The end-to-end tests' eyes on the Windows side: it runs under Wine beside
// Kesto.exe, on the same wineserver, and looks at its windows from outside.
//   e2e_probe write-sample              writes the sample directory into the current folder
//   e2e_probe street NUMBER             prints street NUMBER of the folder's UUUU.str (UTF-8), then its hits
//   e2e_probe focus                     brings the search window to the front
//   e2e_probe rows [COUNT] [SECONDS]    waits for the search window (with COUNT rows), prints its rows
//   e2e_probe box [SECONDS]             waits for a message box, prints its caption and text (UTF-8)
//   e2e_probe paint                     has the search window and its controls painted now
//   e2e_probe notice [SECONDS]          waits for the newer-directory bar, prints its text and its centre on the screen
#include "directory/Cp1251.h"
#include "directory/DirectoryLoader.h"
#include "directory/RecordSearch.h"
#include "tools/SampleGenerator.h"

#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"Телефонный справочник";

std::string Utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[512] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 60000, nullptr);
    return text;
}

template <typename Found> auto WaitFor(double seconds, Found found) -> decltype(found())
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        if (auto result = found())
            return result;
        if (GetTickCount() > end)
            return {};
        Sleep(100);
    }
}

HWND SearchWindow()
{
    HWND window = FindWindowW(L"#32770", kTitle);
    return window && IsWindowVisible(window) ? window : nullptr;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (std::wstring(className) == L"#32770" && IsWindowVisible(window) && TextOf(window) != kTitle &&
        GetDlgItem(window, IDOK) && !GetDlgItem(window, 1000)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

int Street(int number)
{
    auto d = std::make_unique<Directory>();
    LoadDirectoryFiles(std::filesystem::current_path(), *d);
    SearchCriteria criteria;
    criteria.streetText = d->streets.names.at(static_cast<std::size_t>(number));
    ScanRecords(criteria, d->records, d->streets, d->results);
    std::printf("%s\n%u\n", Cp1251ToUtf8(criteria.streetText).c_str(), static_cast<unsigned>(d->results.count));
    return 0;
}

int Rows(int wanted, double seconds)
{
    int rows = -1;
    const HWND window = WaitFor(seconds, [&]() -> HWND {
        HWND found = SearchWindow();
        if (!found)
            return nullptr;
        rows = static_cast<int>(SendMessageW(GetDlgItem(found, 1000), LVM_GETITEMCOUNT, 0, 0));
        return wanted < 0 || rows == wanted ? found : nullptr;
    });
    std::printf("%d\n", rows);
    return window ? 0 : 1;
}

int Box(double seconds)
{
    const HWND box = WaitFor(seconds, [] {
        HWND found = nullptr;
        EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&found));
        return found;
    });
    if (!box)
        return 1;
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[32] = {};
        GetClassNameW(child, className, 32);
        if (std::wstring(className) == L"Static" && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            text += TextOf(child);
    }
    std::printf("%s\n%s\n", Utf8(TextOf(box)).c_str(), Utf8(text).c_str());
    SetForegroundWindow(box);
    return 0;
}

// The bar the window shows when its folder holds a newer directory.
constexpr int kPairReloadId = 1030;

int Notice(double seconds)
{
    const HWND bar = WaitFor(seconds, []() -> HWND {
        const HWND window = SearchWindow();
        const HWND found = window ? GetDlgItem(window, kPairReloadId) : nullptr;
        return found && IsWindowVisible(found) ? found : nullptr;
    });
    if (!bar)
        return 1;
    RECT place{};
    GetWindowRect(bar, &place);
    std::printf("%s\n%ld %ld\n", Utf8(TextOf(bar)).c_str(), (place.left + place.right) / 2, (place.top + place.bottom) / 2);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    const auto number = [&](int i, double fallback) { return argc > i ? std::atof(argv[i]) : fallback; };
    if (command == "write-sample") {
        WriteSampleDirectory(std::filesystem::current_path());
        return 0;
    }
    if (command == "street")
        return Street(static_cast<int>(number(2, 0)));
    if (command == "focus") {
        HWND window = SearchWindow();
        return window && SetForegroundWindow(window) ? 0 : 1;
    }
    if (command == "rows")
        return Rows(static_cast<int>(number(2, -1)), number(3, 30));
    if (command == "box")
        return Box(number(2, 30));
    if (command == "paint") {
        // Painted by its own thread before this returns: a screenshot after it shows the rows.
        HWND window = SearchWindow();
        return window && RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN) ? 0 : 1;
    }
    if (command == "notice")
        return Notice(number(2, 30));
    std::fprintf(stderr, "usage: e2e_probe write-sample | street N | focus | rows [COUNT] [SECONDS] | box [SECONDS] | paint"
                         " | notice [SECONDS]\n");
    return 2;
}
