// The framework's own behaviours that the program depends on, with real
// windows: message tables behind their base's, default processing, the
// modal loop's order, exceptions stopped at dispatch, the wait cursor.
#include "tests/framework/TestDriver.h"

#include "framework/CommandLineInfo.h"
#include "framework/Dialog.h"
#include "framework/WaitCursor.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// WM_APP and above is left to applications, so these never collide with system messages. The three
// are consecutive because the modal loop test filters with a range check from kFirst to kThird.
constexpr UINT kFirst = WM_APP + 1;
constexpr UINT kSecond = WM_APP + 2;
constexpr UINT kThird = WM_APP + 3;
constexpr int kTestDialog = 200;

// Handlers only log their names, so a test can compare which ones ran and in what order. The map
// links this class's entries to CWnd's map, and the virtual GetMessageMap hands out the map of the
// most derived class, where a lookup starts.
class BaseWindow : public CWnd {
public:
    std::vector<std::string> calls;

    void OnFirst() { calls.push_back("base first"); }
    void OnSecond() { calls.push_back("base second"); }
    void OnButton() { calls.push_back("base button 7"); }

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageEntry messageEntries[];
    static const MessageMap messageMap;
};
// The command entry names both a notification code and a control id, and a WM_COMMAND has to match
// both to reach OnButton.
const MessageEntry BaseWindow::messageEntries[] = {
    OnMessage<&BaseWindow::OnFirst>(kFirst),
    OnMessage<&BaseWindow::OnSecond>(kSecond),
    OnCommandFrom<&BaseWindow::OnButton>(BN_CLICKED, 7),
};
const MessageMap BaseWindow::messageMap{&CWnd::messageMap, messageEntries};

// Has its own entry for kFirst but none for kSecond or the button, so one object shows both cases:
// an entry that hides the base's, and messages that fall through to the base table.
class DerivedWindow : public BaseWindow {
public:
    // Deliberately not an override of OnFirst: the entry for kFirst in this class's table is what
    // makes it win.
    void OnFirstAgain() { calls.push_back("derived first"); }
    // The returned value becomes the result of SendMessage: 40 and 2 give 42.
    LRESULT OnThird(WPARAM wParam, LPARAM lParam) { return static_cast<LRESULT>(wParam + lParam); }
    void OnSetText() // the text is still set by the default processing
    {
        calls.push_back("derived settext");
        // A handler found in the table takes the place of the default processing, so without this
        // call the window would keep its old text.
        Default();
    }
    // Unlike the other handlers, the answer goes back through the result pointer: the 42 written
    // here is what the sender of WM_NOTIFY receives.
    void OnNotifyCode(NMHDR* header, LRESULT* result)
    {
        calls.push_back("notify " + std::to_string(header->idFrom));
        *result = 42;
    }

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageEntry messageEntries[];
    static const MessageMap messageMap;
};
const MessageEntry DerivedWindow::messageEntries[] = {
    OnMessage<&DerivedWindow::OnFirstAgain>(kFirst),
    OnMessage<&DerivedWindow::OnThird>(kThird),
    OnMessage<&DerivedWindow::OnSetText>(WM_SETTEXT),
    OnNotifyFrom<&DerivedWindow::OnNotifyCode>(NM_CLICK, 9),
};
const MessageMap DerivedWindow::messageMap{&BaseWindow::messageMap, messageEntries};

// The default style lacks WS_VISIBLE, so these windows receive messages without ever appearing on
// the screen or taking the focus from a dialog under test.
bool CreatePopup(CWnd& window, DWORD style = WS_POPUP)
{
    return window.CreateEx(0, AfxRegisterWndClass(0), L"", style, 0, 0, 50, 50, nullptr, nullptr) != FALSE;
}

// A dialog whose steps come from the test.
class ProbeDialog : public CDialog {
public:
    explicit ProbeDialog(CWnd* parent = nullptr) : CDialog(kTestDialog, parent) {}

    // Both callbacks may stay empty; they are checked before use because calling an empty
    // std::function throws.
    std::function<void(ProbeDialog&)> onInit;
    std::function<void(ProbeDialog&, UINT_PTR)> onTimer;
    BOOL checked = TRUE;

    void OnTimer(UINT_PTR id)
    {
        if (onTimer)
            onTimer(*this, id);
    }

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageEntry messageEntries[];
    static const MessageMap messageMap;

protected:
    BOOL OnInitDialog() override
    {
        // The base class must run first: it loads the check box from the member, and the data
        // exchange test looks at the loaded state inside onInit.
        CDialog::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    // One line serves both directions: the exchange object decides whether the member goes to the
    // check box or the check box to the member.
    void DoDataExchange(CDataExchange* exchange) override { DDX_Check(exchange, 1002, checked); }
};
const MessageEntry ProbeDialog::messageEntries[] = {
    OnMessage<&ProbeDialog::OnTimer>(WM_TIMER),
};
const MessageMap ProbeDialog::messageMap{&CDialog::messageMap, messageEntries};

// Answering WM_CREATE with -1 makes Windows destroy the half-made window and return a null handle
// from the creation call.
class RefusingWindow : public CWnd {
public:
    int OnCreate(CREATESTRUCTW*) { return -1; }
    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageEntry messageEntries[];
    static const MessageMap messageMap;
};
const MessageEntry RefusingWindow::messageEntries[] = {
    OnMessage<&RefusingWindow::OnCreate>(WM_CREATE),
};
const MessageMap RefusingWindow::messageMap{&CWnd::messageMap, messageEntries};

constexpr UINT kHelpCommand = 0xE146;

class TestApp : public CWinApp {
public:
    int helped = 0;
    void OnHelpHere() { ++helped; }
    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageEntry messageEntries[];
    static const MessageMap messageMap;
};
// The code is 0, as in a command from a menu, which matches the MAKEWPARAM(kHelpCommand, 0) sent
// by the test.
const MessageEntry TestApp::messageEntries[] = {
    OnCommandFrom<&TestApp::OnHelpHere>(0, kHelpCommand),
};
const MessageMap TestApp::messageMap{&CWinApp::messageMap, messageEntries};

// One application object lives for the whole test program, so what a test leaves in it carries
// over to the next; the command test therefore zeroes the counter first.
TestApp testApp;

}  // namespace

TEST(MessageTables, DerivedEntriesComeFirstAndTheBaseTableStandsBehind)
{
    DerivedWindow window;
    ASSERT_TRUE(CreatePopup(window));
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &window);

    // Each message takes a different path: kFirst stops at the derived entry, kSecond and the
    // button reach the base table, and kThird only returns a value and leaves no line in the log.
    window.SendMessage(kFirst);
    window.SendMessage(kSecond);
    EXPECT_EQ(window.SendMessage(kThird, 40, 2), 42);
    window.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED));
    window.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_DOUBLECLICKED));  // another code: not that entry
    window.SendMessage(WM_COMMAND, MAKEWPARAM(8, BN_CLICKED));        // another id: not that entry
    NMHDR header{window, 9, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(window.SendMessage(WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&header)), 42);
    // The same header with another control id finds no entry, so nothing writes 42 and the result
    // stays 0.
    header.idFrom = 10;
    EXPECT_EQ(window.SendMessage(WM_NOTIFY, 10, reinterpret_cast<LPARAM>(&header)), 0);

    EXPECT_EQ(window.calls, (std::vector<std::string>{"derived first", "base second", "base button 7", "notify 9"}));
}

TEST(MessageTables, DefaultRunsTheWindowsOwnProcessing)
{
    DerivedWindow window;
    ASSERT_TRUE(CreatePopup(window));
    window.SetWindowText(L"Улица");
    EXPECT_EQ(window.GetWindowText(), L"Улица");
    EXPECT_EQ(window.calls, std::vector<std::string>{"derived settext"});
}

TEST(Windows, DestroyingTheWindowRunsPostNcDestroyAndForgetsTheObject)
{
    // The object frees itself once its window is gone, so it must come from new, and the flag has
    // to live outside it to be readable afterwards.
    struct SelfDeleting : CWnd {
        bool* deleted;
        explicit SelfDeleting(bool* flag) : deleted(flag) {}
        ~SelfDeleting() override { *deleted = true; }
        void PostNcDestroy() override { delete this; }
    };
    bool deleted = false;
    auto* window = new SelfDeleting(&deleted);
    ASSERT_TRUE(CreatePopup(*window));
    // The handle is copied now because DestroyWindow deletes the object, and the pointer may not
    // be used after that.
    HWND hwnd = *window;
    window->DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(Windows, AFailedCreationLeavesNoWindow)
{
    RefusingWindow window;
    EXPECT_FALSE(CreatePopup(window));
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
}

TEST(Windows, CentresOnTheWorkAreaWithoutAVisibleOwner)
{
    CWnd window;
    ASSERT_TRUE(CreatePopup(window));
    window.MoveWindow(0, 0, 200, 100);
    window.CenterWindow();
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rect{};
    GetWindowRect(window, &rect);
    // The window is 200 by 100, so its corner lies 100 left of and 50 above the centre. A work
    // area from 0 to 1280 would give a left edge of 640 - 100 = 540.
    EXPECT_EQ(rect.left, (work.left + work.right) / 2 - 100);
    EXPECT_EQ(rect.top, (work.top + work.bottom) / 2 - 50);
}

TEST(CommandLine, OnlyTheNoSplashFlagTurnsTheSplashOff)
{
    struct Case {
        const wchar_t* param;
        BOOL flag;
        BOOL showSplash;
    };
    // The cases vary one thing at a time: letter case does not matter, the word must be marked as
    // a flag, and a longer word that merely starts with nosplash does not count.
    for (const Case& c : {Case{L"nosplash", TRUE, FALSE}, Case{L"NoSplash", TRUE, FALSE},
                          Case{L"nosplash", FALSE, TRUE}, Case{L"nologo", TRUE, TRUE},
                          Case{L"nosplashes", TRUE, TRUE}, Case{L"test.TTT", FALSE, TRUE}}) {
        CCommandLineInfo info;
        info.ParseParam(c.param, c.flag, TRUE);
        EXPECT_EQ(info.showSplash, c.showSplash) << c.param << " flag " << c.flag;
    }
}

TEST(WaitCursor, ShowsTheWaitCursorAndPutsTheOldOneBackOnEveryWayOut)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(arrow);
    {
        CWaitCursor outer;
        EXPECT_EQ(GetCursor(), wait);
        {
            CWaitCursor inner;
        }
        EXPECT_EQ(GetCursor(), wait);  // nested: the outer one still waits
        // Stands for other code changing the cursor during the wait; Restore has to bring the wait
        // cursor back while the outer object is still alive.
        SetCursor(arrow);
        outer.Restore();
        EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), arrow);

    // Leaving by an exception runs the destructor during unwinding, which must put the arrow back
    // just as a normal exit does.
    try {
        CWaitCursor during;
        throw std::runtime_error("no memory");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(Dialogs, DataExchangeLoadsAtInitAndSavesOnOk)
{
    ProbeDialog dialog;
    dialog.checked = TRUE;
    bool shownChecked = false;
    dialog.onInit = [&](ProbeDialog& self) {
        shownChecked = IsDlgButtonChecked(self, 1002) == BST_CHECKED;
        // The box is changed from the loaded value, so the FALSE found after DoModal can only have
        // come from the save on OK.
        CheckDlgButton(self, 1002, BST_UNCHECKED);
        // Posted, not sent, so that OK is handled after the initialisation has returned.
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(shownChecked);
    EXPECT_EQ(dialog.checked, FALSE);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
}

TEST(Dialogs, EndDialogDuringInitialisationEndsWithoutALoop)
{
    ProbeDialog dialog;
    dialog.onInit = [](ProbeDialog& self) { self.EndDialog(IDCANCEL); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST(Dialogs, AMissingTemplateGivesMinusOne)
{
    CDialog dialog(4711);
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(Dialogs, EscapeAndTheCloseMessageEndWithCancel)
{
    for (bool escape : {true, false}) {
        ProbeDialog dialog;
        TestDriver driver;
        // Real key strokes go to the foreground window, so the first step waits until the dialog
        // is that window; Escape pressed earlier could land elsewhere.
        driver
            .Then([&] { return dialog.GetSafeHwnd() && GetForegroundWindow() == dialog.GetSafeHwnd(); })
            .ThenDo([&] {
                if (escape)
                    PressKey(VK_ESCAPE);
                else
                    dialog.PostMessage(WM_CLOSE);
            });
        // Started from the initialisation so that the ticks arrive inside the modal loop, since
        // DoModal does not return until a step has closed the dialog.
        dialog.onInit = [&](ProbeDialog&) { driver.Start(); };
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << (escape ? "escape" : "close");
        EXPECT_TRUE(driver.Finished());
    }
}

// The splash relies on this: a queued message is offered first to the
// object of the window it is addressed to, and a consumed one goes no further.
TEST(Dialogs, TheModalLoopOffersEachMessageToItsWindowsObjectFirst)
{
    // Records the two stages separately: PreTranslateMessage sees what the loop offers, WindowProc
    // what is really dispatched. Consuming kFirst must keep it out of the second list.
    struct Watcher : CWnd {
        std::vector<UINT> offered;
        std::vector<UINT> dispatched;
        BOOL PreTranslateMessage(MSG* msg) override
        {
            if (msg->message >= kFirst && msg->message <= kThird)
                offered.push_back(msg->message);
            return msg->message == kFirst;  // consumed
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message >= kFirst && message <= kThird)
                dispatched.push_back(message);
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } watcher;
    ASSERT_TRUE(CreatePopup(watcher));

    ProbeDialog dialog;
    dialog.onInit = [&](ProbeDialog& self) {
        // Posted messages keep their order, so both reach the watcher before the cancel command
        // ends the loop.
        watcher.PostMessage(kFirst);
        watcher.PostMessage(kSecond);
        self.PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(watcher.offered, (std::vector<UINT>{kFirst, kSecond}));
    EXPECT_EQ(watcher.dispatched, std::vector<UINT>{kSecond});
}

// A handler's exception is stopped where its message is dispatched and shown
// with the stop icon; the loop, here a nested one, goes on.
TEST(Dialogs, AHandlersExceptionShowsTheStopBoxAndTheLoopGoesOn)
{
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    ProbeDialog outer;
    app->mainWnd = &outer;

    MessageBoxSeen box;
    INT_PTR innerResult = 0;
    bool ownerDisabledMeanwhile = false;
    outer.onInit = [&](ProbeDialog& self) { self.SetTimer(1, 10); };
    outer.onTimer = [&](ProbeDialog& self, UINT_PTR) {
        // The inner loop dispatches this thread's timer messages too, so a timer left running
        // would enter this handler again and open another inner dialog.
        self.KillTimer(1);
        ProbeDialog inner;  // no parent: owned by the main window
        int ticks = 0;
        inner.onInit = [&](ProbeDialog& dialog) { dialog.SetTimer(2, 10); };
        inner.onTimer = [&](ProbeDialog& dialog, UINT_PTR) {
            ownerDisabledMeanwhile = !IsWindowEnabled(outer);
            // Only the first tick throws and its timer stays set, so a later tick can end the
            // dialog with 7. That result proves the loop survived the exception.
            if (++ticks == 1)
                throw std::runtime_error("Файл test.TTT: чтение за концом, смещение 12");
            dialog.KillTimer(2);
            dialog.EndDialog(7);
        };
        TestDriver driver;
        // Returning false makes the driver try again at its next tick until the box is there. The
        // driver's thread timer also fires in the message box's own loop, so the box can be
        // pressed while it blocks the handler.
        driver.Then([&] {
            box = FindMessageBox();
            if (!box.window)
                return false;
            PressMessageBoxOk(box.window);
            return true;
        });
        driver.Start();
        innerResult = inner.DoModal();
        self.EndDialog(static_cast<int>(innerResult));
    };
    EXPECT_EQ(outer.DoModal(), 7);
    EXPECT_EQ(innerResult, 7);
    EXPECT_TRUE(ownerDisabledMeanwhile);
    EXPECT_EQ(box.text, L"Файл test.TTT: чтение за концом, смещение 12");
    EXPECT_EQ(box.caption, L"framework_test");
    EXPECT_TRUE(box.stopIcon);
    EXPECT_EQ(app->mainWnd, nullptr);  // cleared with the main window
}

TEST(Application, CommandsNoWindowHandlesGoToTheApplicationsTable)
{
    ProbeDialog dialog;
    dialog.onInit = [](ProbeDialog& self) {
        // Sent, so the command has been routed through the dialog and on to the application before
        // EndDialog is called.
        self.SendMessage(WM_COMMAND, MAKEWPARAM(kHelpCommand, 0));
        self.EndDialog(IDCANCEL);
    };
    testApp.helped = 0;
    dialog.DoModal();
    EXPECT_EQ(testApp.helped, 1);
}
