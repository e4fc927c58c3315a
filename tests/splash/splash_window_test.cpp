// The splash window on the test display: shown, shaped, holding the mouse,
// and taken down by real presses, by its timer or on request.
#include "framework/CommandLineInfo.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/WinApp.h"
#include "splash/ShapedSplashWnd.h"
#include "tests/framework/TestDriver.h"
#include "tests/splash/SplashTestSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <set>

// Runs splash windows on the real desktop and checks how they appear, hold the input and go away.
// Most tests take a self-deleting splash from PrepareObserved, show it, send input or wait while
// pumping messages, and then judge by window handles, the shared instance pointer and the
// destruction count. Since such a splash deletes itself when it is taken down, handles are saved
// beforehand and its pointer is not used afterwards. The fixture resets the shared statics around
// each test. Where a dialog or message box runs its own loop, a TestDriver set up beforehand
// carries out the steps from inside it.
CWinApp theApp;

namespace {

constexpr UINT kStartupPicture = 136;

// A splash that counts its destructions. All else the tests see through its
// window and its public operations.
class ObservedSplash : public CShapedSplashWnd {
public:
    using CShapedSplashWnd::CShapedSplashWnd;
    // Shared by every ObservedSplash, the FailingSplash kinds included, so it is set back to zero
    // before a count that must start afresh.
    static inline int destroyed = 0;
    ~ObservedSplash() override { ++destroyed; }
};

// Whether the window is cut to a region.
bool HasRegion(HWND window)
{
    // GetWindowRgn copies into a region that must exist already, hence the empty one. It returns
    // ERROR when the window has no region.
    const HRGN shown = ::CreateRectRgn(0, 0, 0, 0);
    const bool has = ::GetWindowRgn(window, shown) != ERROR;
    ::DeleteObject(shown);
    return has;
}

// The windows of this thread that are not child windows.
std::set<HWND> ThreadWindows()
{
    std::set<HWND> windows;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            // The set travels through the LPARAM, since a callback without captures is needed
            // here. Returning TRUE keeps the enumeration going.
            reinterpret_cast<std::set<HWND>*>(found)->insert(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The system's splash as start-up makes it, but observed.
ObservedSplash* PrepareObserved()
{
    // TRUE makes the splash delete itself when it is taken down. The returned pointer then
    // dangles, so callers ask Gone() instead of the object.
    auto* splash = new ObservedSplash(TRUE);
    // PrepareSplash is called without an object and works on the one in instance, so the observed
    // splash has to be put there first.
    CShapedSplashWnd::instance = splash;
    CShapedSplashWnd::PrepareSplash(MAKEINTRESOURCEW(kStartupPicture), CShapedSplashWnd::kAutoKeyColour, nullptr, 0);
    return splash;
}

// A window under everything, counting the presses that reach it.
class Backdrop : public CWnd {
public:
    int presses = 0;

    Backdrop()
    {
        // Covers the whole work area, so a press beside the picture would land on this window if
        // the splash let it through. It is not topmost and therefore stays beneath the splash.
        RECT area{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_DESKTOP)),
                 L"backdrop", WS_POPUP | WS_VISIBLE, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, nullptr, nullptr);
    }
    // Destroys the window while the Backdrop part still exists, so messages sent during
    // destruction still find a complete object.
    ~Backdrop() override { DestroyWindow(); }

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

private:
    // Buttons and keys share this handler. Returning 0 ends the message here, so one press that
    // gets through adds one to the count.
    LRESULT OnPress(WPARAM, LPARAM)
    {
        ++presses;
        return 0;
    }
    static const MessageEntry entries[];
};
const MessageEntry Backdrop::entries[] = {
    OnMessage<&Backdrop::OnPress>(WM_LBUTTONDOWN), OnMessage<&Backdrop::OnPress>(WM_RBUTTONDOWN),
    OnMessage<&Backdrop::OnPress>(WM_MBUTTONDOWN), OnMessage<&Backdrop::OnPress>(WM_KEYDOWN),
    OnMessage<&Backdrop::OnPress>(WM_SYSKEYDOWN),
};
// Messages without an entry above go on to the map of CWnd.
const MessageMap Backdrop::messageMap{&CWnd::messageMap, entries};

class SplashWindow : public ::testing::Test {
protected:
    // The statics outlive a single test, so each one starts with no splash, showing allowed and a
    // zero count. The mouse is parked in the corner, away from the centred picture.
    void SetUp() override
    {
        CShapedSplashWnd::instance = nullptr;
        CShapedSplashWnd::showSplash = TRUE;
        ObservedSplash::destroyed = 0;
        MoveMouse({5, 5});
    }
    void TearDown() override
    {
        // A splash with a window is taken down by SetTimeout(0), which also deletes it if it was
        // made self-deleting. One without a window would only store the zero, as
        // SetTimeoutZeroWithoutAWindowOnlyStoresIt shows, so it is deleted directly.
        if (CShapedSplashWnd* left = CShapedSplashWnd::instance) {
            if (::IsWindow(left->GetSafeHwnd()))
                left->SetTimeout(0);
            else
                delete left;  // prepared, never shown: nothing else releases it
        }
        CShapedSplashWnd::instance = nullptr;
        CShapedSplashWnd::showSplash = TRUE;
        // Lets messages still queued from this test run out before the next one starts.
        PumpFor(50);
    }

    // Reads the static pointer, not the object, and so stays valid after the splash has deleted
    // itself. It also serves as the condition for PumpUntil.
    static bool Gone() { return CShapedSplashWnd::instance == nullptr; }
};

TEST_F(SplashWindow, ShowsTopmostCentredHoldingTheMouseCutToItsOutline)
{
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    const HWND window = splash->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(window));
    ASSERT_TRUE(PumpUntilQuiet());

    EXPECT_TRUE(::IsWindowVisible(window));
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
    // The mask keeps three styles and expects one: a popup with neither caption nor border.
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION | WS_BORDER), WS_POPUP);

    const RECT rect = WindowRect(window);
    EXPECT_EQ(rect.right - rect.left, 360);
    EXPECT_EQ(rect.bottom - rect.top, 312);
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // The tolerance of one pixel covers the halving of odd sizes: a work area from 0 to 1365 has
    // its centre at 682.5, which integer division makes 682.
    EXPECT_NEAR((rect.left + rect.right) / 2, (area.left + area.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (area.top + area.bottom) / 2, 1);

    EXPECT_EQ(::GetCapture(), window);
    EXPECT_EQ(::GetFocus(), window);
    // KillTimer fails when the window has no timer of that number, so FALSE shows that timer 1 was
    // not running.
    EXPECT_FALSE(::KillTimer(window, 1)) << "time-out -1 starts no timer";

    // Without a parent the splash gets a hidden topmost owner of its own. Being owned keeps it off
    // the taskbar although it lacks WS_EX_TOOLWINDOW.
    const HWND owner = ::GetWindow(window, GW_OWNER);
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(::IsWindowVisible(owner));
    EXPECT_TRUE(::GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOPMOST);

    const auto trace = TraceResource(kStartupPicture);
    ASSERT_TRUE(trace);
    // The outline is traced separately from the same resource and compared by shape. Both regions
    // belong to the test, as GetWindowRgn hands out a copy, and both are deleted below.
    const HRGN expected = RegionOf(*trace);
    const HRGN shown = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(window, shown), ERROR);
    EXPECT_TRUE(::EqualRgn(shown, expected));
    ::DeleteObject(shown);
    ::DeleteObject(expected);

    // That its bitmap, palette and regions go with it: gdi_lifecycle_test,
    // which records every gdi32 creation of a whole run.
    EXPECT_TRUE(splash->SetTimeout(0));
    // SetTimeout(0) works at once, without pumping. The splash object no longer exists from here
    // on, so the checks use the handles saved earlier.
    EXPECT_TRUE(Gone());
    EXPECT_EQ(ObservedSplash::destroyed, 1);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(::IsWindow(owner));
    EXPECT_NE(::GetCapture(), window);
}

struct Press {
    const char* name;
    // Press and release are kept apart so that the test can wait for the splash to go before it
    // lets the button or key up.
    std::vector<INPUT> down, up;
    bool besideThePicture;  // on the backdrop, outside the splash: the capture brings it to the splash
};

std::vector<Press> Presses()
{
    return {
        {"left button on the picture", {MouseInput(MOUSEEVENTF_LEFTDOWN)}, {MouseInput(MOUSEEVENTF_LEFTUP)}, false},
        {"left button beside it", {MouseInput(MOUSEEVENTF_LEFTDOWN)}, {MouseInput(MOUSEEVENTF_LEFTUP)}, true},
        {"right button", {MouseInput(MOUSEEVENTF_RIGHTDOWN)}, {MouseInput(MOUSEEVENTF_RIGHTUP)}, true},
        {"middle button", {MouseInput(MOUSEEVENTF_MIDDLEDOWN)}, {MouseInput(MOUSEEVENTF_MIDDLEUP)}, false},
        {"key", {KeyInput('A', false)}, {KeyInput('A', true)}, false},
        {"system key", {KeyInput(VK_MENU, false)}, {KeyInput(VK_MENU, true)}, false},
    };
}

TEST_F(SplashWindow, PressHidesItAndGoesNoFurther)
{
    for (const Press& press : Presses()) {
        SCOPED_TRACE(press.name);
        // Each round has its own backdrop and a zeroed count, so a press that leaks through is
        // charged to the right kind of input.
        Backdrop backdrop;
        ObservedSplash::destroyed = 0;
        ObservedSplash* splash = PrepareObserved();
        ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
        const HWND window = splash->GetSafeHwnd();
        const RECT rect = WindowRect(window);
        // Forty pixels left of the picture lies outside the window but on the backdrop. Mouse
        // capture is what still brings such a press to the splash.
        const POINT at = press.besideThePicture ? POINT{rect.left - 40, rect.top + 20}
                                                : POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        MoveMouse(at);
        // The press is sent only after the move has arrived; otherwise it could not be told
        // whether the move or the press took the splash down.
        ASSERT_TRUE(PumpUntilMouseAt(at));
        ASSERT_FALSE(Gone()) << "a mouse move hid it";
        ASSERT_EQ(::GetFocus(), window);

        SendInputs(press.down);
        EXPECT_TRUE(PumpUntil(Gone));
        EXPECT_EQ(ObservedSplash::destroyed, 1);
        EXPECT_FALSE(::IsWindow(window));
        // The release comes after the splash has gone and also keeps the button or key from
        // staying down in the next round. The queue must then be quiet before the backdrop's count
        // means anything.
        SendInputs(press.up);
        EXPECT_TRUE(PumpUntilQuiet());
        EXPECT_EQ(backdrop.presses, 0) << "the press went on past the splash";
        // Reached with a splash still up only when the expectation above failed; it clears the way
        // for the next round.
        if (!Gone())
            CShapedSplashWnd::instance->SetTimeout(0);
    }
}

TEST_F(SplashWindow, MovesAndReleasesDoNotHideIt)
{
    Backdrop backdrop;
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    const RECT rect = WindowRect(splash->GetSafeHwnd());
    const POINT last{600, 20};
    for (POINT at : {POINT{rect.left + 100, rect.top + 100}, POINT{rect.left - 30, rect.top - 30}, last})
        MoveMouse(at);
    // These releases have no press before them, so the splash sees bare up messages. It must keep
    // both its window and the mouse capture.
    SendInputs({MouseInput(MOUSEEVENTF_LEFTUP), MouseInput(MOUSEEVENTF_RIGHTUP), MouseInput(MOUSEEVENTF_MIDDLEUP),
                KeyInput('B', true), KeyInput(VK_SHIFT, true)});
    ASSERT_TRUE(PumpUntilMouseAt(last));
    EXPECT_FALSE(Gone());
    EXPECT_TRUE(::IsWindowVisible(splash->GetSafeHwnd()));
    EXPECT_EQ(::GetCapture(), splash->GetSafeHwnd());
}

// What the loop offers the hook: only presses are taken, and those are consumed.
TEST_F(SplashWindow, InputHookTakesOnlyPresses)
{
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    const HWND window = splash->GetSafeHwnd();
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_KEYUP, WM_SYSKEYUP, WM_CHAR,
                         WM_LBUTTONDBLCLK, WM_MOUSEWHEEL, WM_TIMER, WM_PAINT}) {
        // The message is built by hand and given straight to the hook, without passing through the
        // queue. FALSE leaves it to the loop for normal dispatch.
        MSG msg{window, message, 0, 0, 0, {}};
        EXPECT_FALSE(splash->PreTranslateMessage(&msg)) << message;
        // Stops the test at once, because a splash that has gone has also been deleted and the
        // next pass would call into it.
        ASSERT_FALSE(Gone()) << message;
    }
    MSG press{window, WM_RBUTTONDOWN, MK_RBUTTON, 0, 0, {}};
    // TRUE tells the loop to drop the message, and the splash is already deleted when the call
    // returns.
    EXPECT_TRUE(splash->PreTranslateMessage(&press));
    EXPECT_TRUE(Gone());
}

TEST_F(SplashWindow, TimeOutsStartTimerOne)
{
    struct Case {
        int timeout;
        int kept;
        DWORD atLeast;  // a timer never fires early; the upper bound is the pump's patience
    };
    // Zero and negative values other than -1 must last like a 750 ms time-out, not vanish at once
    // or stay for good. The lower bounds leave 50 to 100 ms for the coarse steps of GetTickCount.
    for (const Case c : {Case{0, 750, 650}, Case{-5, 750, 650}, Case{200, 200, 150}}) {
        SCOPED_TRACE(c.timeout);
        ObservedSplash* splash = PrepareObserved();
        // Taken before the window is created, so a slow creation can only lengthen the measured
        // time and not break the lower bound.
        const DWORD shown = ::GetTickCount();
        ASSERT_TRUE(splash->ShowSplash(c.timeout, nullptr, nullptr));
        ASSERT_TRUE(PumpUntil(Gone));
        // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x00000200
        // it is still 528 ms.
        EXPECT_GE(::GetTickCount() - shown, c.atLeast);
    }
}

TEST_F(SplashWindow, SetTimeoutRestartsTheCount)
{
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    PumpFor(100);
    ASSERT_FALSE(Gone());
    // The time runs from this call, so the 100 ms the splash has already been up do not count
    // towards the 300.
    const DWORD set = ::GetTickCount();
    EXPECT_TRUE(splash->SetTimeout(300));
    ASSERT_TRUE(PumpUntil(Gone));
    EXPECT_GE(::GetTickCount() - set, 250u);
}

TEST_F(SplashWindow, TimerMessagesOfOtherTimersAreIgnored)
{
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    ::SendMessageW(splash->GetSafeHwnd(), WM_TIMER, 2, 0);
    // SendMessageW returns after the window has handled the message, so the result can be read
    // without pumping. No real timer runs here; the number in wParam alone decides.
    EXPECT_FALSE(Gone());
    ::SendMessageW(splash->GetSafeHwnd(), WM_TIMER, 1, 0);
    EXPECT_TRUE(Gone());
}

TEST_F(SplashWindow, SetTimeoutZeroWithoutAWindowOnlyStoresIt)
{
    ObservedSplash* splash = PrepareObserved();
    // With a window this call would destroy it. Here it succeeds, yet the splash stays alive and
    // registered, and TearDown has to release it.
    EXPECT_TRUE(splash->SetTimeout(0));
    EXPECT_EQ(CShapedSplashWnd::instance, splash);
    EXPECT_EQ(ObservedSplash::destroyed, 0);
}

TEST_F(SplashWindow, NotWantedItIsLoadedButNotShown)
{
    CCommandLineInfo info;
    info.ParseParam(L"nosplash", TRUE, TRUE);
    CShapedSplashWnd::showSplash = info.showSplash;
    ASSERT_FALSE(CShapedSplashWnd::showSplash);

    ObservedSplash* splash = PrepareObserved();
    // Being unwanted is not a failed creation: the call returns FALSE, but the self-deleting
    // splash survives and can still be shown later.
    EXPECT_FALSE(splash->ShowSplash(-1, nullptr, nullptr));
    EXPECT_EQ(splash->GetSafeHwnd(), nullptr);
    EXPECT_EQ(CShapedSplashWnd::instance, splash);

    // The choice is the system splash's alone.
    ObservedSplash other;
    // This splash is not the one in instance, so showSplash, still FALSE here, does not hold it
    // back.
    other.LoadBitmap(kStartupPicture, CShapedSplashWnd::kAutoKeyColour, nullptr, 0);
    EXPECT_TRUE(other.ShowSplash(-1, nullptr, nullptr));
    other.SetTimeout(0);

    // Its picture and outline were ready all the same.
    CShapedSplashWnd::showSplash = TRUE;
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    EXPECT_TRUE(HasRegion(splash->GetSafeHwnd()));
}

TEST_F(SplashWindow, ExplicitParentOwnsItAndNoHiddenOwnerIsMade)
{
    Backdrop parent;
    ObservedSplash splash;  // not auto-deleting: it outlives its window
    ASSERT_TRUE(splash.LoadBitmap(kStartupPicture, CShapedSplashWnd::kAutoKeyColour, nullptr, 0));
    // The backdrop is already in this set. What ShowSplash adds is the difference between the two
    // sets, which must be the splash window alone.
    const std::set<HWND> before = ThreadWindows();
    ASSERT_TRUE(splash.ShowSplash(-1, &parent, nullptr));
    const HWND window = splash.GetSafeHwnd();
    EXPECT_EQ(::GetWindow(window, GW_OWNER), parent.GetSafeHwnd());
    std::set<HWND> added = ThreadWindows();
    for (HWND old : before)
        added.erase(old);
    EXPECT_EQ(added, std::set<HWND>{window}) << "no hidden owner beside it";
    EXPECT_TRUE(splash.SetTimeout(0));
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(::IsWindow(parent.GetSafeHwnd()));
    // Built without TRUE, it must not delete itself, which would be fatal for an object on the
    // stack. Only its window has gone.
    EXPECT_EQ(ObservedSplash::destroyed, 0);
    // It keeps its own region: shown again, it is cut to it again.
    ASSERT_TRUE(splash.ShowSplash(-1, &parent, nullptr));
    // A region handed to a window belongs to the system from then on and goes with that window, so
    // a second showing is cut only if the splash kept a region of its own.
    EXPECT_TRUE(HasRegion(splash.GetSafeHwnd()));
    EXPECT_TRUE(splash.SetTimeout(0));
}

TEST_F(SplashWindow, GivenPositionWinsOverCentring)
{
    ObservedSplash* splash = PrepareObserved();
    const POINT at{40, 50};
    // The point is the top left corner of the window in screen coordinates; the size still comes
    // from the picture.
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, &at));
    const RECT rect = WindowRect(splash->GetSafeHwnd());
    EXPECT_EQ(rect.left, 40);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right - rect.left, 360);
    EXPECT_EQ(rect.bottom - rect.top, 312);
}

TEST_F(SplashWindow, KeyColourChoices)
{
    ObservedSplash splash;
    // Lies beyond the 360 x 312 picture, so no pixel can be read there to serve as the key.
    const POINT outside{1000, 1000};
    EXPECT_TRUE(splash.LoadBitmap(kStartupPicture, CShapedSplashWnd::kAutoKeyColour, &outside, 0));
    // Outside the picture the top-left pixel gives the key: the outline is
    // the one traced with it.
    ASSERT_TRUE(splash.ShowSplash(-1, nullptr, nullptr));
    {
        const auto trace = TraceResource(kStartupPicture);
        ASSERT_TRUE(trace);
        const HRGN expected = RegionOf(*trace);
        const HRGN shown = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(splash.GetSafeHwnd(), shown), ERROR);
        EXPECT_TRUE(::EqualRgn(shown, expected));
        ::DeleteObject(shown);
        ::DeleteObject(expected);
    }
    splash.SetTimeout(0);

    // Without a region the picture shows as a plain rectangle.
    EXPECT_FALSE(splash.LoadBitmap(kStartupPicture, CLR_INVALID, nullptr, 0));
    ASSERT_TRUE(splash.ShowSplash(-1, nullptr, nullptr));
    EXPECT_FALSE(HasRegion(splash.GetSafeHwnd()));
    splash.SetTimeout(0);

    // Loads an outline first so that the next call has one to drop. With tolerance 255 each
    // possible channel difference counts as background, which leaves nothing to cut out.
    EXPECT_TRUE(splash.LoadBitmap(kStartupPicture, CShapedSplashWnd::kAutoKeyColour, nullptr, 0));
    EXPECT_FALSE(splash.LoadBitmap(kStartupPicture, CShapedSplashWnd::kAutoKeyColour, nullptr, 255));
    ASSERT_TRUE(splash.ShowSplash(-1, nullptr, nullptr));
    EXPECT_FALSE(HasRegion(splash.GetSafeHwnd())) << "tolerance 255: all background, the old outline gone";
    splash.SetTimeout(0);

    // In contrast to the two refusals above, the missing resource also leaves no picture from the
    // earlier load, so ShowSplash fails as well.
    EXPECT_FALSE(splash.LoadBitmap(999u, CShapedSplashWnd::kAutoKeyColour, nullptr, 0));
    EXPECT_FALSE(splash.ShowSplash(-1, nullptr, nullptr)) << "no picture, no window";
}

// A splash whose window cannot be created, at the first message or at WM_CREATE.
template <UINT failingMessage>
class FailingSplash : public ObservedSplash {
public:
    using ObservedSplash::ObservedSplash;
    // Each failing message has its own copy, as the class is a template. The handler notes the
    // hidden owner during creation, because after the failure there is no window left to ask for
    // it.
    static inline HWND ownerSeen = nullptr;
    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

private:
    LRESULT Fail(WPARAM, LPARAM lParam)
    {
        // Both messages carry a CREATESTRUCTW, which is valid only while the message is handled,
        // so the handle is copied out.
        ownerSeen = reinterpret_cast<const CREATESTRUCTW*>(lParam)->hwndParent;  // the hidden owner
        // The two messages refuse creation differently: WM_CREATE with -1, WM_NCCREATE with FALSE.
        // A 0 from WM_CREATE would let the creation go on.
        return failingMessage == WM_CREATE ? -1 : FALSE;
    }
    static const MessageEntry entries[];
};
template <UINT m> const MessageEntry FailingSplash<m>::entries[] = {OnMessage<&FailingSplash<m>::Fail>(m)};
// Apart from the one failing message, everything is handled as in the ordinary splash, through the
// map it inherits.
template <UINT m> const MessageMap FailingSplash<m>::messageMap{&ObservedSplash::messageMap, entries};

template <UINT failingMessage> void ExpectFailedCreationReleasesOnce()
{
    using Splash = FailingSplash<failingMessage>;
    ObservedSplash::destroyed = 0;
    // This one must delete itself when creation fails, and exactly once: a count of 0 would be a
    // leak and 2 a double release. The pointer is not touched after ShowSplash.
    auto* selfDeleting = new Splash(TRUE);
    ASSERT_TRUE(selfDeleting->LoadBitmap(kStartupPicture, CShapedSplashWnd::kAutoKeyColour, nullptr, 0));
    EXPECT_FALSE(selfDeleting->ShowSplash(-1, nullptr, nullptr));
    EXPECT_EQ(ObservedSplash::destroyed, 1);
    // A null handle would mean that the handler never ran, and the check that the owner is gone
    // would then pass without proving anything.
    ASSERT_NE(Splash::ownerSeen, nullptr);
    EXPECT_FALSE(::IsWindow(Splash::ownerSeen));

    // Not self-deleting, so the count stays at 1 through the checks and rises only when this
    // object leaves the scope. ownerSeen has by then been overwritten with the second owner.
    Splash kept;
    ASSERT_TRUE(kept.LoadBitmap(kStartupPicture, CShapedSplashWnd::kAutoKeyColour, nullptr, 0));
    EXPECT_FALSE(kept.ShowSplash(-1, nullptr, nullptr));
    EXPECT_EQ(ObservedSplash::destroyed, 1);
    EXPECT_FALSE(::IsWindow(Splash::ownerSeen));
}

TEST_F(SplashWindow, FailedCreationReleasesEverythingOnce)
{
    {
        SCOPED_TRACE("WM_NCCREATE");
        ExpectFailedCreationReleasesOnce<WM_NCCREATE>();
    }
    {
        SCOPED_TRACE("WM_CREATE");
        ExpectFailedCreationReleasesOnce<WM_CREATE>();
    }
}

// The program's own arrangement: the splash shown, then a modal dialog whose
// loop carries the splash's messages. A click on the dialog beside the
// picture is the splash's, and the dialog never sees it.
class ProbeDialog : public CDialog {
public:
    ProbeDialog() : CDialog(200) {}
    int presses = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counts before the base class handles the message, so a press that reaches the dialog
        // window is noticed whatever is done with it afterwards.
        if (message == WM_LBUTTONDOWN)
            ++presses;
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

TEST_F(SplashWindow, FirstClickOverTheDialogOnlyTakesTheSplashAway)
{
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    const RECT picture = WindowRect(splash->GetSafeHwnd());
    ProbeDialog dialog;
    POINT beside{};
    TestDriver driver;
    // DoModal does not return until the dialog ends, so the steps are queued first and run from
    // within its loop. A Then step is repeated until it returns true; a ThenDo step acts once.
    driver.Then([&] { return ::IsWindowVisible(dialog.GetSafeHwnd()) != FALSE; })
        .ThenDo([&] {
            const RECT box = WindowRect(dialog.GetSafeHwnd());
            // A point 30 pixels inside the left edge of the dialog at half its height. It tests
            // something only if it is left of the picture, which the next check makes sure of.
            beside = {box.left + 30, (box.top + box.bottom) / 2};
            EXPECT_LT(beside.x, picture.left) << "the dialog must reach beyond the picture";
            MoveMouse(beside);
        })
        .Then([&] {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            // The click lands where the cursor is, so the press waits until the move has really
            // taken effect.
            return cursor.x == beside.x && cursor.y == beside.y;
        })
        .ThenDo([] { SendInputs({MouseInput(MOUSEEVENTF_LEFTDOWN)}); })
        .Then([] { return Gone(); })
        .ThenDo([] { SendInputs({MouseInput(MOUSEEVENTF_LEFTUP)}); })
        .ThenDo([&] { dialog.EndDialog(IDCANCEL); });
    driver.Start();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_TRUE(Gone());
    // The dialog lay under the cursor, so a count of zero shows that the press was consumed and
    // not passed on once the splash had gone.
    EXPECT_EQ(dialog.presses, 0);
}

// A box of ours never shows under the picture: the box helper takes it down
// first, the hidden owner with it.
TEST_F(SplashWindow, AMessageBoxTakesTheSplashDownBeforeItShows)
{
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    // Both handles are saved now, because the splash object will have deleted itself by the time
    // the box is found.
    const HWND window = splash->GetSafeHwnd(), owner = ::GetWindow(window, GW_OWNER);
    bool goneWhenShown = false;
    TestDriver driver;
    driver.Then([&] {
        // Returning false makes the driver ask again later, until the box is there.
        const MessageBoxSeen box = FindMessageBox();
        if (!box.window)
            return false;
        // Judged the first time the box is seen and before it is closed; afterwards it could not
        // be told whether the splash went before the box or with it. The capture must be free too,
        // or clicks would not reach the box.
        goneWhenShown = Gone() && !::IsWindow(window) && !::IsWindow(owner) && ::GetCapture() == nullptr;
        PressMessageBoxOk(box.window);
        return true;
    });
    driver.Start();
    EXPECT_EQ(AfxMessageBox(L"Проба", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(goneWhenShown) << "the splash was still up when the box showed";
    EXPECT_EQ(ObservedSplash::destroyed, 1);
}

// Each move of the splash in the z-order that reaches it.
LRESULT CALLBACK CountOrderMoves(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    // Position changes flagged SWP_NOZORDER leave the stacking order alone and are not counted.
    // The counter comes in through the data pointer, and the message is passed on in either case.
    if (message == WM_WINDOWPOSCHANGING && !(reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_NOZORDER))
        ++*reinterpret_cast<int*>(data);
    return DefSubclassProc(window, message, wParam, lParam);
}

// Put back on top only when the main window is activated after it: any
// other window of ours activated over it (a box, the About box) stays above.
TEST_F(SplashWindow, ActivationKeepsOnlyTheMainWindowBeneathIt)
{
    ObservedSplash* splash = PrepareObserved();
    ASSERT_TRUE(splash->ShowSplash(-1, nullptr, nullptr));
    const HWND window = splash->GetSafeHwnd();
    Backdrop main, other;
    theApp.mainWnd = &main;
    int moves = 0;
    // The subclass holds a pointer to the local counter while the splash lives on until TearDown,
    // so it is removed again before the test ends.
    ASSERT_TRUE(::SetWindowSubclass(window, &CountOrderMoves, 1, reinterpret_cast<DWORD_PTR>(&moves)));

    struct Step {
        HWND activated;
        bool reasserted;
    };
    // Each step first makes the splash active and lets the queue settle, so that the activation
    // that follows is a real change. The counter is cleared after that, leaving out the moves
    // caused by activating the splash itself.
    for (const Step step : {Step{main.GetSafeHwnd(), true}, Step{other.GetSafeHwnd(), false}}) {
        ::SetActiveWindow(window);
        ASSERT_TRUE(PumpUntilQuiet());
        ASSERT_EQ(::GetActiveWindow(), window);
        moves = 0;
        ::SetActiveWindow(step.activated);
        ASSERT_TRUE(PumpUntilQuiet());
        // Whether the splash moved at all is what matters; the number of moves is not fixed and is
        // only printed.
        EXPECT_EQ(moves > 0, step.reasserted) << (step.reasserted ? "main window" : "other window") << ": "
                                              << moves << " moves";
    }
    ::RemoveWindowSubclass(window, &CountOrderMoves, 1);
    // The pointer refers to a local backdrop and must not outlive it, since theApp is shared by
    // all the tests.
    theApp.mainWnd = nullptr;
}

}  // namespace
