/*
 * Runs a test's queued steps from a thread timer, so they go on while the code under test sits in
 * a modal loop that dispatches messages. Start makes a driver the one the static timer callback
 * reaches; each tick calls the current step and moves on once it returns true. A step that
 * overruns its time limit fails the test, and from then on ticks close the thread's windows. The
 * free functions find message boxes and send keys and clicks, which share a record of the last
 * press so that separate clicks don't merge into a double click.
 */
#include "tests/framework/TestDriver.h"

#include "framework/Wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A timer callback gets no pointer of ours, so the driver it serves is kept here; a driver started
// later takes over the ticks.
TestDriver* running = nullptr;

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

std::wstring TextOf(HWND window)
{
    // One element more than the length leaves room for the terminating null; the resize then cuts
    // the string to what was copied.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found)
{
    // A dialog-class window with no permanent CWnd is taken for a message box, which keeps the
    // framework's own dialogs out.
    if (ClassOf(window) == L"#32770" && ::IsWindowVisible(window) && !CWnd::FromHandlePermanent(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM seen)
{
    auto& box = *reinterpret_cast<MessageBoxSeen*>(seen);
    if (ClassOf(child) != L"Static")
        return TRUE;
    const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON) {
        auto icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
        // System icons are shared, so loading the stop icon again gives the same handle and
        // comparing handles is enough.
        box.stopIcon = box.stopIcon || (icon && icon == ::LoadIconW(nullptr, IDI_HAND));
    } else if (std::wstring text = TextOf(child); !text.empty()) {
        box.text += text;
    }
    return TRUE;
}

void Send(std::vector<INPUT> inputs)
{
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

INPUT Key(WORD virtualKey, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

}  // namespace

TestDriver::TestDriver(UINT intervalMs, DWORD stepTimeoutMs) : interval_(intervalMs), timeout_(stepTimeoutMs) {}

TestDriver::~TestDriver()
{
    if (timer_)
        ::KillTimer(nullptr, timer_);
    if (running == this)
        running = nullptr;
}

TestDriver& TestDriver::Then(Step step)
{
    steps_.push_back(std::move(step));
    return *this;
}

TestDriver& TestDriver::ThenDo(std::function<void()> action)
{
    // Returning true makes the action run once; a plain Step returning false is called again at
    // the next tick.
    return Then([action = std::move(action)] {
        action();
        return true;
    });
}

void TestDriver::Start()
{
    running = this;
    stepStarted_ = ::GetTickCount();
    // With no window the timer belongs to this thread: ticks arrive only while it dispatches
    // messages, and the id returned is the one to kill.
    timer_ = ::SetTimer(nullptr, 0, interval_, &TestDriver::Tick);
}

void CALLBACK TestDriver::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (running)
        running->RunStep();
}

void TestDriver::RunStep()
{
    if (running_ || Finished())
        return;  // a step that runs a loop of its own gets no tick inside it
    // The limit is per step. Unsigned subtraction survives the tick count wrapping: from
    // 0xFFFFFFF0 to 0x10 is 32 ms.
    if (timedOut_ || ::GetTickCount() - stepStarted_ > timeout_) {
        if (!timedOut_)
            ADD_FAILURE() << "test driver timed out at step " << next_ << ", which waited " << timeout_ << " ms";
        // Stays set, so the failure is reported once while later ticks go on closing windows.
        timedOut_ = true;
        CloseThreadWindows();  // until the test's modal loops have ended
        return;
    }
    running_ = true;
    const bool done = steps_[next_]();
    running_ = false;
    if (done) {
        ++next_;
        stepStarted_ = ::GetTickCount();
    }
}

static BOOL CALLBACK PostClose(HWND window, LPARAM)
{
    // Posted, not sent, so a window that answers with a modal prompt can't hold up the
    // enumeration.
    if (::IsWindowVisible(window))
        ::PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

void TestDriver::CloseThreadWindows()
{
    ::EnumThreadWindows(::GetCurrentThreadId(), &PostClose, 0);
}

MessageBoxSeen FindMessageBox()
{
    // Searches the calling thread's windows only, so it has to run on the thread that opened the
    // box, as a driver step does.
    MessageBoxSeen seen;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindBox, reinterpret_cast<LPARAM>(&seen.window));
    if (seen.window) {
        seen.caption = TextOf(seen.window);
        ::EnumChildWindows(seen.window, &ReadBoxChild, reinterpret_cast<LPARAM>(&seen));
    }
    return seen;
}

void PressMessageBoxOk(HWND box)
{
    ::SendMessageW(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

void PressKey(WORD virtualKey)
{
    Send({Key(virtualKey, false), Key(virtualKey, true)});
}

void PressKeyChord(WORD modifier, WORD virtualKey)
{
    // The modifier goes down first and up last, so the key's press and release both fall inside
    // it.
    Send({Key(modifier, false), Key(virtualKey, false), Key(virtualKey, true), Key(modifier, true)});
}

void TypeText(const std::wstring& text)
{
    std::vector<INPUT> inputs;
    for (wchar_t unit : text) {
        for (bool up : {false, true}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code field carries a UTF-16 unit, so typing doesn't
            // depend on the keyboard layout.
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            inputs.push_back(input);
        }
    }
    Send(std::move(inputs));
}

void PressAltWith(wchar_t character)
{
    std::vector<INPUT> inputs{Key(VK_MENU, false)};
    for (bool up : {false, true}) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = character;
        input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
        inputs.push_back(input);
    }
    inputs.push_back(Key(VK_MENU, true));
    Send(std::move(inputs));
}

namespace {

// A press of the same button at the same spot within the double-click time
// of the last one is a double click, not a second click: a heading clicked
// twice would then not sort the second time. So a click waits out the rest
// of that time first (the system stamps input when it is sent).
struct Press {
    POINT at{};
    DWORD button = 0;
    DWORD tick = 0;
};

Press& LastPress()
{
    static Press last;  // the last press this process sent
    return last;
}

void WaitOutDoubleClick(POINT screen, DWORD down)
{
    const Press& last = LastPress();
    const bool sameSpot = std::abs(screen.x - last.at.x) <= ::GetSystemMetrics(SM_CXDOUBLECLK) &&
                          std::abs(screen.y - last.at.y) <= ::GetSystemMetrics(SM_CYDOUBLECLK);
    const DWORD pause = ::GetDoubleClickTime() + 50;
    const DWORD since = ::GetTickCount() - last.tick;
    // With a double-click time of 500 ms the pause is 550, so a press 200 ms ago means sleeping
    // 350. Another button or a distant spot needs no wait.
    if (last.button == down && sameSpot && since < pause)
        ::Sleep(pause - since);
}

// A move to the point, then one press and release of a button there; held,
// if any, is down around the click.
void Click(POINT screen, DWORD down, DWORD up, WORD held = 0)
{
    WaitOutDoubleClick(screen, down);
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(3);
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        // Absolute coordinates span 65536 steps per screen side, and half the width rounds to the
        // nearest: x 200 of 1920 is 6826.67, sent as 6827.
        input.mi.dx = (screen.x * 65536 + width / 2) / width;
        input.mi.dy = (screen.y * 65536 + height / 2) / height;
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    inputs[1].mi.dwFlags = down | MOUSEEVENTF_ABSOLUTE;
    inputs[2].mi.dwFlags = up | MOUSEEVENTF_ABSOLUTE;
    // Done after the flags are set by index, because inserting at the front shifts the mouse
    // entries.
    if (held != 0) {
        inputs.insert(inputs.begin(), Key(held, false));
        inputs.push_back(Key(held, true));
    }
    Send(std::move(inputs));
    LastPress() = {screen, down, ::GetTickCount()};
}

}  // namespace

void ClickAt(POINT screen) { Click(screen, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }
void RightClickAt(POINT screen) { Click(screen, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }
void ShiftClickAt(POINT screen) { Click(screen, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, VK_SHIFT); }

// Both clicks in one batch of input, so that however busy the machine, they
// arrive within the double-click time.
void DoubleClickAt(POINT screen)
{
    WaitOutDoubleClick(screen, MOUSEEVENTF_LEFTDOWN);  // its first click a click of its own
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> inputs(5);
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dx = (screen.x * 65536 + width / 2) / width;
        input.mi.dy = (screen.y * 65536 + height / 2) / height;
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    // Entry 0 is the move; odd entries press and even ones release, giving down, up, down, up.
    for (std::size_t i = 1; i < inputs.size(); ++i)
        inputs[i].mi.dwFlags = (i % 2 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_ABSOLUTE;
    Send(std::move(inputs));
    // Recorded so that a left click following here waits too.
    LastPress() = {screen, MOUSEEVENTF_LEFTDOWN, ::GetTickCount()};
}

void ClickOn(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    // The click goes to a screen point, not to the handle, so the window's centre must be
    // uncovered.
    ClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}
