#include "splash/ShapedSplashWnd.h"

#include "framework/GdiDC.h"
#include "framework/WinApp.h"
#include "splash/KeyColour.h"
#include "splash/OutlineTrace.h"

#include <new>
#include <vector>

CShapedSplashWnd* CShapedSplashWnd::instance = nullptr;
BOOL CShapedSplashWnd::showSplash = TRUE;

const MessageEntry CShapedSplashWnd::messageEntries[] = {
    OnMessage<&CShapedSplashWnd::OnTimer>(WM_TIMER),
    OnMessage<&CShapedSplashWnd::OnCreate>(WM_CREATE),
    OnMessage<&CShapedSplashWnd::OnPaint>(WM_PAINT),
    OnMessage<&CShapedSplashWnd::OnActivate>(WM_ACTIVATE),
    OnMessage<&CShapedSplashWnd::OnClose>(WM_CLOSE),
};
const MessageMap CShapedSplashWnd::messageMap{&CWnd::messageMap, messageEntries};

CShapedSplashWnd::~CShapedSplashWnd()
{
    if (instance == this)
        instance = nullptr;
    if (releasedFlag)
        *releasedFlag = true;
}

void CShapedSplashWnd::PrepareSplash(LPCWSTR bitmapName, COLORREF key, const POINT* keyPoint, int tolerance)
{
    if (!instance) {
        instance = new (std::nothrow) CShapedSplashWnd(TRUE);
        if (!instance)
            return;  // no memory for it: the program goes on without a splash
    }
    instance->LoadBitmap(bitmapName, key, keyPoint, tolerance);
}

BOOL CShapedSplashWnd::LoadBitmap(UINT bitmapId, COLORREF key, const POINT* keyPoint, int tolerance)
{
    return LoadBitmap(MAKEINTRESOURCEW(LOWORD(bitmapId)), key, keyPoint, tolerance);
}

BOOL CShapedSplashWnd::LoadBitmap(LPCWSTR bitmapName, COLORREF key, const POINT* keyPoint, int tolerance)
{
    dib.LoadFromResource(bitmapName, TRUE);  // a failed load leaves no pixels: no key colour below
    keyColour = key;
    this->tolerance = static_cast<BYTE>(tolerance);
    const POINT point = keyPoint ? *keyPoint : POINT{0, 0};
    if (key == kAutoKeyColour) {
        keyColour = dib.GetPixel(point.x, point.y);
        if (keyColour == CLR_INVALID)
            keyColour = dib.GetPixel(0, 0);
    }
    if (keyColour == CLR_INVALID) {
        region.DeleteObject();
        return FALSE;
    }
    keyR = GetRValue(keyColour);
    keyG = GetGValue(keyColour);
    keyB = GetBValue(keyColour);
    const POINT start = ScaleForDisplay(point);
    if (BuildRegion(start.x, start.y))
        return TRUE;
    region.DeleteObject();
    return FALSE;
}

// Above 100 % the picture is enlarged to the screen's scale before its
// outline is traced, so that the outline fits the picture shown. At 100 %
// nothing changes.
POINT CShapedSplashWnd::ScaleForDisplay(POINT keyPoint)
{
    const int dpi = ScreenDpi();
    if (dpi == kDefaultDpi || !dib.GetBitmapObject())
        return keyPoint;
    BITMAP info{};
    dib.GetBitmapInfo(&info);
    const ScaledPixels scaled =
        ScalePicture({info.bmWidth, info.bmHeight, [this](int x, int y) { return dib.GetPixel(x, y); },
                      [this](int x, int y) { return IsKeyColour(x, y, true); }},
                     dpi, kDefaultDpi);
    if (scaled.pixels.empty() || !dib.ReplaceWith(scaled))
        return keyPoint;  // shown at its own size rather than not at all
    return {::MulDiv(keyPoint.x, dpi, kDefaultDpi), ::MulDiv(keyPoint.y, dpi, kDefaultDpi)};
}

// The splash is centred on the primary screen, whose scale a DPI-aware
// program reads from the screen's context.
int CShapedSplashWnd::ScreenDpi()
{
    CClientDC screen(nullptr);
    const int dpi = screen.GetSafeHdc() ? screen.GetDeviceCaps(LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kDefaultDpi;
}

bool CShapedSplashWnd::IsKeyColour(int x, int y, bool outsideResult)
{
    const KeyColour key{keyR, keyG, keyB, tolerance};
    return key.Matches(dib.GetPixel(x, y), outsideResult);
}

BOOL CShapedSplashWnd::BuildRegion(int x, int y)
{
    BITMAP info{};  // no bitmap: a picture of width and height 0
    dib.GetBitmapInfo(&info);
    TraceInput picture;
    picture.width = info.bmWidth;
    picture.height = info.bmHeight;
    picture.hasColour = [this](int px, int py) { return dib.GetPixel(px, py) != CLR_INVALID; };
    picture.isKey = [this](int px, int py, bool outsideResult) { return IsKeyColour(px, py, outsideResult); };

    const auto trace = TraceOutline(picture, x, y);
    if (!trace)
        return FALSE;
    std::vector<POINT> vertices;
    vertices.reserve(trace->vertices.size());
    for (const TracePoint& p : trace->vertices)
        vertices.push_back({p.x, p.y});
    region.DeleteObject();
    return region.CreatePolygonRgn(vertices.data(), static_cast<int>(vertices.size()), ALTERNATE);
}

BOOL CShapedSplashWnd::ShowSplash(int timeout, CWnd* parent, const POINT* position)
{
    if (this == instance && !showSplash)
        return FALSE;
    if (!dib.GetBitmapObject())
        return FALSE;
    this->timeout = (timeout <= 0 && timeout != -1) ? kDefaultTimeout : timeout;

    if (::IsWindow(GetSafeHwnd())) {
        const BOOL selfDeleting = autoDelete;
        Hide();
        if (selfDeleting)
            return FALSE;  // the hide has ended this object
    }

    DWORD exStyle = WS_EX_TOPMOST;
    HWND owner = parent ? parent->GetSafeHwnd() : nullptr;
    if (!parent) {
        // An owned popup gets no task-bar button; without an owner a tool window gets none.
        if (hiddenOwner.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_CLASSDC), L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr))
            owner = hiddenOwner.GetSafeHwnd();
        else
            exStyle |= WS_EX_TOOLWINDOW;
    }

    BITMAP picture{};
    dib.GetBitmapInfo(&picture);
    bool released = false;
    releasedFlag = &released;
    const BOOL created =
        CreateEx(exStyle, AfxRegisterWndClass(CS_CLASSDC, ::LoadCursorW(nullptr, IDC_ARROW)), L"",
                 WS_POPUP | WS_VISIBLE, 0, 0, picture.bmWidth, picture.bmHeight, owner, nullptr);
    if (released)
        return FALSE;  // the failed window's teardown has released this object and its hidden owner
    releasedFlag = nullptr;
    if (!created) {
        hiddenOwner.DestroyWindow();
        if (autoDelete)
            delete this;
        return FALSE;
    }

    SetFocus();
    if (position)
        MoveWindow(position->x, position->y, picture.bmWidth, picture.bmHeight, TRUE);
    else
        UpdateWindow();
    return TRUE;
}

BOOL CShapedSplashWnd::SetTimeout(int timeout)
{
    if (timeout > 0) {
        this->timeout = timeout;
        if (!::IsWindow(GetSafeHwnd()))
            return FALSE;  // nothing to time yet: ShowSplash sets the time-out it is given
        return SetTimer(kTimerId, static_cast<UINT>(timeout)) != 0;
    }
    this->timeout = 0;
    if (::IsWindow(GetSafeHwnd()))
        Hide();
    return TRUE;
}

BOOL CShapedSplashWnd::PreTranslateMessage(MSG* msg)
{
    if (!hideOnInput)
        return CWnd::PreTranslateMessage(msg);
    switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        Hide();
        return TRUE;  // consumed: the press goes no further
    default:
        break;
    }
    return CWnd::PreTranslateMessage(msg);
}

void CShapedSplashWnd::PostNcDestroy()
{
    if (autoDelete)
        delete this;
    else
        CWnd::PostNcDestroy();
}

void CShapedSplashWnd::Hide()
{
    ShowWindow(SW_HIDE);
    KillTimer(kTimerId);
    if (::GetCapture() == GetSafeHwnd())
        ::ReleaseCapture();
    if (::IsWindow(hiddenOwner.GetSafeHwnd())) {
        // Destroying the owner destroys the splash first, and that may delete
        // this object, hiddenOwner with it: let go of the owner beforehand.
        ::DestroyWindow(hiddenOwner.Detach());
    } else {
        DestroyWindow();
    }
}

void CShapedSplashWnd::OnTimer(UINT_PTR timerId)
{
    if (timerId == kTimerId)
        Hide();
}

int CShapedSplashWnd::OnCreate(CREATESTRUCTW*)
{
    if (Default() == -1)
        return -1;
    if (region.GetSafeHandle()) {
        CRgn copy;
        if (copy.CreateRectRgn(0, 0, 1, 1)) {
            const int kind = copy.CombineRgn(&region, nullptr, RGN_COPY);
            // The window owns a region it accepts; one it refuses stays ours to delete.
            if (kind != ERROR && kind != NULLREGION && ::SetWindowRgn(GetSafeHwnd(), static_cast<HRGN>(copy), TRUE))
                copy.Detach();
        }
    }
    CenterWindow();
    if (timeout != -1)
        SetTimer(kTimerId, static_cast<UINT>(timeout));
    ::SetCapture(GetSafeHwnd());
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return 0;
}

// The dialog opened after the splash is activated over it. Windows keeps a
// topmost window above it; Wine without a window manager leaves the later
// window on top on the X screen unless the splash's place is set again. On
// Windows the two moves leave the order as it was. Only the main window is
// kept beneath: any other window of ours (a box, the About box) must show.
LRESULT CShapedSplashWnd::OnActivate(WPARAM wParam, LPARAM lParam)
{
    const HWND activated = reinterpret_cast<HWND>(lParam);
    if (LOWORD(wParam) == WA_INACTIVE && ::IsWindowVisible(GetSafeHwnd()) && !IsOtherWindowOfOurs(activated)) {
        constexpr UINT kOrderOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
        ::SetWindowPos(GetSafeHwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, kOrderOnly);
        ::SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, kOrderOnly);
    }
    return Default();
}

bool CShapedSplashWnd::IsOtherWindowOfOurs(HWND window)
{
    DWORD process = 0;
    if (!window || !::GetWindowThreadProcessId(window, &process) || process != ::GetCurrentProcessId())
        return false;
    const CWnd* main = AfxGetMainWnd();
    return !main || window != main->GetSafeHwnd();
}

// A close request (a box about to show) takes the picture down like any hide.
void CShapedSplashWnd::OnClose()
{
    Hide();
}

void CShapedSplashWnd::OnPaint()
{
    CPaintDC paint(this);
    dib.Draw(&paint);
}
