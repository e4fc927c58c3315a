#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Drives a window from inside its own modal loop: a thread timer runs the
// steps in turn; a step returning false is tried again at the next tick
// (so a step can wait for a window to appear). Gives up when one step has
// waited longer than the time-out: a ceiling for a step that will never
// hold, not a guess at how long the steps take together.
class TestDriver {
public:
    using Step = std::function<bool()>;

    explicit TestDriver(UINT intervalMs = 20, DWORD stepTimeoutMs = 60000);
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    TestDriver& Then(Step step);
    TestDriver& ThenDo(std::function<void()> action);  // a step that always completes
    void Start();
    bool Finished() const noexcept { return !timedOut_ && next_ >= steps_.size(); }
    bool TimedOut() const noexcept { return timedOut_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void RunStep();
    static void CloseThreadWindows();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    UINT interval_;
    DWORD timeout_;
    DWORD stepStarted_ = 0;  // when the step now due was first tried
    UINT_PTR timer_ = 0;
    bool running_ = false;
    bool timedOut_ = false;
};

// A message box of this thread (a #32770 window with no object of ours).
struct MessageBoxSeen {
    HWND window = nullptr;
    std::wstring caption;
    std::wstring text;
    bool stopIcon = false;
};
MessageBoxSeen FindMessageBox();
void PressMessageBoxOk(HWND box);

// Real input through the system's input queue.
void PressKey(WORD virtualKey);
void PressKeyChord(WORD modifier, WORD virtualKey);
void TypeText(const std::wstring& text);
void PressAltWith(wchar_t character);  // Alt held around one typed character
void ClickOn(HWND window);  // a left click in the middle of the window
void ClickAt(POINT screen);  // a left click at a point of the screen
void RightClickAt(POINT screen);
void ShiftClickAt(POINT screen);  // a left click with Shift held
void DoubleClickAt(POINT screen);
