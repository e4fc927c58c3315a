#include "framework/Wnd.h"

#include "framework/HandlerErrors.h"
#include "framework/WinApp.h"

#include <utility>

namespace {

// The property that names a window's object.
constexpr wchar_t kObjectProperty[] = L"Kesto.CWnd";

// The object whose window CreateEx is creating, until its WM_NCCREATE.
CWnd* windowBeingCreated = nullptr;

// The message whose handler runs now, for Default(). Kept here, not in the
// object: a handler may end with its own object deleted.
const MSG* currentMessage = nullptr;

class CreationScope {
public:
    explicit CreationScope(CWnd* window) noexcept : saved_(std::exchange(windowBeingCreated, window)) {}
    ~CreationScope() { windowBeingCreated = saved_; }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

private:
    CWnd* saved_;
};

}  // namespace

const MessageMap CWnd::messageMap{&CCmdTarget::messageMap};

CWnd::~CWnd()
{
    if (hwnd_ && ownsWindow_)
        ::DestroyWindow(hwnd_);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) noexcept
{
    return hwnd ? static_cast<CWnd*>(::GetPropW(hwnd, kObjectProperty)) : nullptr;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param)
{
    HWND created = nullptr;
    {
        CreationScope scope(this);
        created = ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menuOrId,
                                    ::GetModuleHandleW(nullptr), param);
    }
    if (!created)
        return FALSE;  // a window torn down while created has run PostNcDestroy: leave the object alone
    if (hwnd_ != created)
        SubclassWindow(created);  // a class not registered here: take its messages from now on
    ownsWindow_ = true;
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    return hwnd_ ? ::DestroyWindow(hwnd_) : FALSE;
}

void CWnd::Attach(HWND hwnd) noexcept
{
    hwnd_ = hwnd;
    superProc_ = nullptr;
    ownsWindow_ = false;
}

HWND CWnd::Detach() noexcept
{
    if (hwnd_ && superProc_)
        ::RemovePropW(hwnd_, kObjectProperty);
    superProc_ = nullptr;
    ownsWindow_ = false;
    return std::exchange(hwnd_, nullptr);
}

void CWnd::AttachPermanent(HWND hwnd, WNDPROC superProc)
{
    hwnd_ = hwnd;
    superProc_ = superProc;
    ::SetPropW(hwnd, kObjectProperty, this);
}

void CWnd::SubclassWindow(HWND hwnd)
{
    auto old = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StandardWndProc)));
    AttachPermanent(hwnd, old);
}

LRESULT CWnd::Default()
{
    if (!currentMessage || currentMessage->hwnd != hwnd_)
        return 0;
    return DefWindowProcedure(currentMessage->message, currentMessage->wParam, currentMessage->lParam);
}

LRESULT CWnd::DefWindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (superProc_)
        return ::CallWindowProcW(superProc_, hwnd_, message, wParam, lParam);
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), lParam);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const MessageEntry* entry =
        GetMessageMap()->Find(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom));
    if (!entry)
        return FALSE;
    *result = entry->thunk(*this, 0, lParam);
    return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnNotify(wParam, lParam, &result))
            return result;
        break;
    }
    default:
        if (const MessageEntry* entry = GetMessageMap()->Find(message, 0, 0))
            return entry->thunk(*this, wParam, lParam);
        break;
    }
    return DefWindowProcedure(message, wParam, lParam);
}

// One message through the object, with the message kept for Default() and
// any exception from a handler stopped here: it must not unwind through
// the system's frames. It is reported, and the program goes on. Nothing
// here touches the object after its handler: the handler may have deleted it.
LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG current{hwnd_, message, wParam, lParam, 0, {}};
    const MSG* saved = std::exchange(currentMessage, &current);
    LRESULT result = 0;
    try {
        result = WindowProc(message, wParam, lParam);
    } catch (...) {
        currentMessage = saved;
        ReportCurrentException();
        if (message == WM_NCCREATE)
            return FALSE;
        if (message == WM_CREATE)
            return -1;
        if (message == WM_PAINT && ::IsWindow(current.hwnd))
            ::ValidateRect(current.hwnd, nullptr);  // or it would ask again at once
        return 0;
    }
    currentMessage = saved;
    return result;
}

void CWnd::FinishNcDestroy()
{
    ::RemovePropW(hwnd_, kObjectProperty);
    hwnd_ = nullptr;
    superProc_ = nullptr;
    ownsWindow_ = false;
    if (CWinApp* app = AfxGetApp(); app && app->mainWnd == this)
        app->mainWnd = nullptr;
    PostNcDestroy();  // may delete this
}

std::wstring CWnd::GetWindowText() const
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(hwnd_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size()))));
    return text;
}

RECT CWnd::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(hwnd_, &rect);
    return rect;
}

void CWnd::CenterWindow(HWND alternateOwner)
{
    HWND owner = alternateOwner ? alternateOwner : ::GetWindow(hwnd_, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(owner ? owner : hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT area = monitor.rcWork;
    RECT centreOn = area;
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &centreOn);

    RECT window{};
    ::GetWindowRect(hwnd_, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    int x = (centreOn.left + centreOn.right) / 2 - width / 2;
    int y = (centreOn.top + centreOn.bottom) / 2 - height / 2;
    // Keep it on the work area where it fits.
    if (x + width > area.right)
        x = area.right - width;
    if (x < area.left)
        x = area.left;
    if (y + height > area.bottom)
        y = area.bottom - height;
    if (y < area.top)
        y = area.top;
    ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK StandardWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = CWnd::FromHandlePermanent(hwnd);
    if (!self) {
        if (message != WM_NCCREATE || !windowBeingCreated)
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        self = std::exchange(windowBeingCreated, nullptr);
        self->AttachPermanent(hwnd, &::DefWindowProcW);
    }
    const LRESULT result = self->Dispatch(message, wParam, lParam);
    if (message == WM_NCDESTROY)
        self->FinishNcDestroy();
    return result;
}
