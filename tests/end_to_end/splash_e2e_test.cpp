// Kesto.exe started as a user starts it: the start-up picture over the search
// dialog, cut to its outline on the real screen, gone at the first click;
// absent with /nosplash; never above the box of a missing or damaged data file.
#include "tests/splash/SplashTestSupport.h"
#include "tools/SampleGenerator.h"

#include "directory/DirectoryLoader.h"
#include "directory/RecordSearch.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kStartupPicture = 136;
constexpr wchar_t kDialogTitle[] = L"Телефонный справочник";

std::wstring Widen(const std::string& ascii)
{
    return {ascii.begin(), ascii.end()};
}

std::string Here(const char* name)
{
    return std::string(KESTO_E2E_DIR) + "/" + name;
}

// Runs a command of the host's shell and waits for it. Wine starts host
// programs, but splits their command line at every blank, quotes or not, and
// its process handle does not wait for them: the command goes over in a
// script, which leaves a mark when it is done.
bool Host(const std::string& shellCommand, DWORD timeoutMs = 120000)
{
    const std::string script = Here("host-command.sh"), done = Here("host-command.done");
    std::filesystem::remove(done);
    std::ofstream(script, std::ios::binary) << shellCommand << "\ntouch " << done << "\n";
    std::wstring commandLine = L"/bin/sh " + Widen(script);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process))
        return false;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const DWORD start = ::GetTickCount();
    while (!std::filesystem::exists(done)) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(20);
    }
    return true;
}

// The X screen as the X server shows it.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    COLORREF At(int x, int y) const
    {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return RGB(rgb[at], rgb[at + 1], rgb[at + 2]);
    }
};

Screenshot TakeScreenshot(const std::string& path)
{
    if (!Host("xwd -root -silent | convert xwd:- -depth 8 " + path))
        return {};
    std::ifstream file(path, std::ios::binary);
    // P6, width, height and the largest value, with comment lines between.
    auto field = [&file] {
        std::string token;
        while (file >> token && token[0] == '#')
            std::getline(file, token);
        return token;
    };
    Screenshot shot;
    const std::string magic = field();
    shot.width = std::atoi(field().c_str());
    shot.height = std::atoi(field().c_str());
    const std::string max = field();
    file.get();
    if (magic != "P6" || max != "255")
        return {};
    shot.rgb.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (shot.rgb.size() != static_cast<std::size_t>(shot.width) * shot.height * 3)
        return {};
    return shot;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

std::wstring TextOf(HWND window)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

// The program, started in a folder, ended when the test is over.
class Kesto {
public:
    Kesto(const std::filesystem::path& folder, const std::wstring& arguments)
    {
        std::wstring commandLine = L"\"" + Widen(KESTO_EXE) + L"\"" + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        const std::wstring directory = folder.wstring();
        started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   directory.c_str(), &startup, &process);
    }
    ~Kesto()
    {
        if (!started)
            return;
        if (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
            if (HWND dialog = Dialog())
                ::PostMessageW(dialog, WM_CLOSE, 0, 0);
            if (::WaitForSingleObject(process.hProcess, 10000) == WAIT_TIMEOUT)
                ::TerminateProcess(process.hProcess, 1);
        }
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    }
    Kesto(const Kesto&) = delete;
    Kesto& operator=(const Kesto&) = delete;

    bool Started() const { return started; }
    bool WaitForExit(DWORD ms) const { return ::WaitForSingleObject(process.hProcess, ms) == WAIT_OBJECT_0; }
    // Whether the program came to wait for input with nothing left queued:
    // what was due to happen by now has happened. Asked without a message,
    // which would reach the program while its picture is up.
    bool Idle() const { return ::WaitForInputIdle(process.hProcess, 120000) == 0; }

    // The program's visible top-level windows, topmost first.
    std::vector<HWND> Windows() const
    {
        struct Search {
            DWORD id;
            std::vector<HWND> found;
        } search{process.dwProcessId, {}};
        ::EnumWindows(
            [](HWND window, LPARAM lParam) -> BOOL {
                auto& s = *reinterpret_cast<Search*>(lParam);
                DWORD owner = 0;
                ::GetWindowThreadProcessId(window, &owner);
                if (owner == s.id && ::IsWindowVisible(window))
                    s.found.push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND Splash() const
    {
        for (HWND window : Windows()) {
            const RECT rect = WindowRect(window);
            if ((::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) && rect.right - rect.left == 360 &&
                rect.bottom - rect.top == 312)
                return window;
        }
        return nullptr;
    }
    HWND Dialog() const
    {
        for (HWND window : Windows())
            if (ClassOf(window) == L"#32770" && TextOf(window) == kDialogTitle)
                return window;
        return nullptr;
    }
    // A message box of the program and the text it shows.
    HWND MessageBoxShowing(std::wstring& text) const
    {
        for (HWND window : Windows()) {
            if (ClassOf(window) != L"#32770" || TextOf(window) == kDialogTitle)
                continue;
            text.clear();
            for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
                if (ClassOf(child) == L"Static")
                    text += TextOf(child);
            return window;
        }
        return nullptr;
    }

private:
    PROCESS_INFORMATION process{};
    bool started = false;
};

// Whether the window stands in the middle of its monitor's work area.
bool CentredOnWorkArea(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT rect = WindowRect(window);
    const RECT& area = monitor.rcWork;
    return std::abs((rect.left + rect.right) - (area.left + area.right)) <= 2 &&
           std::abs((rect.top + rect.bottom) - (area.top + area.bottom)) <= 2;
}

// Polls until the condition holds; the time-out is a ceiling for one that never will.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 120000)
{
    const DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(50);
    }
    return true;
}

// The screen once it has stopped changing: two shots in a row alike, and
// what the test needs of it there.
Screenshot SettledScreenshot(const std::string& path, const std::function<bool(const Screenshot&)>& ready)
{
    Screenshot last, shot;
    const bool settled = WaitFor([&] {
        last = std::move(shot);
        shot = TakeScreenshot(path);
        return shot.width > 0 && shot.rgb == last.rgb && ready(shot);
    });
    return settled ? shot : Screenshot{};
}

class SplashEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::create_directories(Here("empty"));
        WriteSampleDirectory(Here("sample"));
    }
    void SetUp() override { Host("xdotool mousemove 5 5"); }
};

TEST_F(SplashEndToEnd, SplashShowsOverTheDialogCutToItsOutlineUntilTheFirstClick)
{
    Kesto kesto(Here("sample"), L"");
    ASSERT_TRUE(kesto.Started());
    HWND splash = nullptr, dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (splash = kesto.Splash()) && (dialog = kesto.Dialog()); }))
        << "the splash and the dialog never showed together";
    const std::vector<HWND> stack = kesto.Windows();
    EXPECT_LT(std::find(stack.begin(), stack.end(), splash), std::find(stack.begin(), stack.end(), dialog))
        << "the splash is not above the dialog";
    const RECT box = WindowRect(splash);

    // The picture and its outline, as the program's own resource gives them.
    const auto bytes = BitmapResourceBytes(kStartupPicture);
    const auto picture = PackedDib::Parse(bytes);
    ASSERT_TRUE(picture);
    PixelCopy pixels;
    pixels.Store(*picture);
    const auto trace = TraceResource(kStartupPicture);
    ASSERT_TRUE(trace);
    const HRGN outline = RegionOf(*trace);

    // Every window painted: the screen still, the picture shown inside the outline.
    const auto pictureShown = [&](const Screenshot& shot) {
        int inside = 0, wrong = 0;
        for (int y = 0; y < 312; ++y)
            for (int x = 0; x < 360; ++x) {
                const int sx = box.left + x, sy = box.top + y;
                if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height || !::PtInRegion(outline, x, y))
                    continue;
                ++inside;
                wrong += shot.At(sx, sy) != pixels.GetPixel(x, y, [&](std::uint32_t i) { return picture->ColourTableEntry(i); });
            }
        return wrong <= inside / 200;
    };
    const Screenshot withSplash = SettledScreenshot(Here("with-splash.ppm"), pictureShown);
    ASSERT_GT(withSplash.width, 0) << "no still screenshot showing the picture";

    const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    Host("xdotool mousemove " + std::to_string(centre.x) + " " + std::to_string(centre.y) + " click 1");
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(splash) || !::IsWindowVisible(splash); }))
        << "the first click left the splash";
    EXPECT_TRUE(::IsWindowVisible(dialog)) << "the click reached the dialog";
    Host("xdotool mousemove 5 5");
    const Screenshot without = SettledScreenshot(Here("without-splash.ppm"), [](const Screenshot&) { return true; });
    ASSERT_EQ(without.width, withSplash.width);

    // Inside the outline the screen shows the picture; outside it, inside the
    // window's box, it shows what lies beneath, never the white background.
    int inside = 0, insideWrong = 0, outside = 0, outsideWrong = 0, rim = 0, rimWhite = 0;
    for (int y = 0; y < 312; ++y) {
        for (int x = 0; x < 360; ++x) {
            const int sx = box.left + x, sy = box.top + y;
            if (sx < 0 || sy < 0 || sx >= withSplash.width || sy >= withSplash.height)
                continue;
            const COLORREF shown = withSplash.At(sx, sy);
            if (::PtInRegion(outline, x, y)) {
                ++inside;
                insideWrong += shown != pixels.GetPixel(x, y, [&](std::uint32_t i) { return picture->ColourTableEntry(i); });
                continue;
            }
            ++outside;
            outsideWrong += shown != without.At(sx, sy);
            bool nextToPicture = false;
            for (int d = 0; d < 9; ++d)
                nextToPicture |= ::PtInRegion(outline, x + d % 3 - 1, y + d / 3 - 1) != FALSE;
            if (nextToPicture && without.At(sx, sy) != 0xFFFFFF) {
                ++rim;
                rimWhite += shown == 0xFFFFFF;
            }
        }
    }
    ::DeleteObject(outline);
    EXPECT_GT(inside, 300 * 250);
    EXPECT_LE(insideWrong, inside / 200) << insideWrong << " of " << inside << " picture pixels not shown";
    EXPECT_GT(outside, 500);
    EXPECT_LE(outsideWrong, outside / 100) << outsideWrong << " of " << outside << " pixels beside the outline covered";
    EXPECT_GT(rim, 300);
    EXPECT_EQ(rimWhite, 0) << "white shows just outside the outline";
}

TEST_F(SplashEndToEnd, NoSplashOnTheCommandLineShowsOnlyTheDialog)
{
    Kesto kesto(Here("sample"), L" /nosplash");
    ASSERT_TRUE(kesto.Started());
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = kesto.Dialog()) != nullptr; }));
    ASSERT_TRUE(kesto.Idle()) << "the program's start-up never ended";
    EXPECT_EQ(kesto.Splash(), nullptr);
}

// A data file missing or cut short, with and without the picture: the box
// shows with no window of ours above it and a real Enter answers it; then the
// program ends (missing) or its window stands centred and searches (short).
TEST_F(SplashEndToEnd, EveryDataFileBoxCanBeSeenAndAnswered)
{
    enum class Damage { missing, short_ };
    struct Case {
        const char* file;
        Damage damage;
        bool splash;
    };
    std::vector<Case> cases;
    for (const char* file : {"test.TTT", "UUUU.str"})
        for (Damage damage : {Damage::missing, Damage::short_})
            for (bool splash : {true, false})
                cases.push_back({file, damage, splash});

    const SampleDirectory sample = GenerateSample();
    int number = 0;
    for (const Case& c : cases) {
        const std::string name = std::string(c.file) + (c.damage == Damage::missing ? " missing" : " short") +
                                 (c.splash ? ", picture on" : ", /nosplash");
        SCOPED_TRACE(name);
        std::string records = sample.recordBytes, streets = sample.streetBytes;
        std::string& damaged = std::string(c.file) == "test.TTT" ? records : streets;
        const std::filesystem::path folder = Here(("boxes-" + std::to_string(number++)).c_str());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        damaged.resize(damaged.size() / 2);
        for (const auto& [file, bytes] : {std::pair{"test.TTT", &records}, {"UUUU.str", &streets}})
            if (c.damage == Damage::short_ || file != std::string(c.file))
                std::ofstream(folder / file, std::ios::binary) << *bytes;

        Kesto kesto(folder, c.splash ? L"" : L" /nosplash");
        ASSERT_TRUE(kesto.Started());
        std::wstring text;
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = kesto.MessageBoxShowing(text)) != nullptr; }));
        ASSERT_TRUE(kesto.Idle()) << "the program never waited for input with the box up";
        EXPECT_EQ(kesto.Windows().front(), box) << "a window of ours stands above the box";
        EXPECT_EQ(kesto.Splash(), nullptr) << "the picture is still up";
        if (c.damage == Damage::missing)
            EXPECT_EQ(text, L"ERROR: проблемы с файлом " + Widen(c.file));
        else
            EXPECT_NE(text.find(Widen(c.file)), std::wstring::npos) << "the read error names its file";

        // Without a window manager X gives the keys to the window under the pointer.
        const RECT boxRect = WindowRect(box);
        Host("xdotool mousemove " + std::to_string((boxRect.left + boxRect.right) / 2) + " " +
             std::to_string((boxRect.top + boxRect.bottom) / 2) + " sleep 0.5 key Return");
        if (c.damage == Damage::missing) {
            EXPECT_TRUE(kesto.WaitForExit(120000)) << "Enter did not end the program";
            continue;
        }
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] { return !kesto.MessageBoxShowing(text) && (dialog = kesto.Dialog()) != nullptr; }))
            << "Enter did not close the box";
        EXPECT_TRUE(CentredOnWorkArea(dialog));

        // A real search: the phone of record 0 typed into the phone box, then
        // Enter; the rows are the core's hits over what was read.
        const auto loaded = std::make_unique<Directory>();
        try {
            LoadDirectoryBytes(records, streets, *loaded);
        } catch (const std::exception&) {
            // what was read stays
        }
        SearchCriteria criteria{"", "", "", "", "", ""};  // the boxes stay empty after a read error
        criteria.phoneText = std::string(loaded->records.text(TextField::phone, 0));
        ResultList& hits = loaded->results;
        ScanRecords(criteria, loaded->records, loaded->streets, hits);
        ASSERT_NE(hits.count, kRecordCount);
        const RECT phoneBox = WindowRect(::GetDlgItem(dialog, 1001));
        Host("xdotool mousemove " + std::to_string((phoneBox.left + phoneBox.right) / 2) + " " +
             std::to_string((phoneBox.top + phoneBox.bottom) / 2) + " click 1");
        Host("xdotool type --delay 50 '" + criteria.phoneText + "' && xdotool key Return");
        const HWND list = ::GetDlgItem(dialog, 1000);
        EXPECT_TRUE(WaitFor([&] { return ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == hits.count; }))
            << "rows " << ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) << ", wanted " << hits.count;
        Host("xdotool mousemove 5 5");
    }
}

}  // namespace
