#pragma once

#include "framework/CmdTarget.h"

#include <windows.h>

#include <string>

// A window object over one Win32 window. A window made by CreateEx, or a
// dialog, is "permanent": its object is found through the window (set at
// WM_NCCREATE or WM_INITDIALOG), its messages run through the object's table
// chain, and what no entry handles gets the window's default processing.
// A control bound with Attach only names its window; its messages stay its own.
class CWnd : public CCmdTarget {
public:
    CWnd() = default;
    ~CWnd() override;  // destroys a window this object created and still holds

    HWND GetSafeHwnd() const noexcept { return hwnd_; }
    operator HWND() const noexcept { return hwnd_; }

    // The object of a window made through this layer, or null.
    static CWnd* FromHandlePermanent(HWND hwnd) noexcept;

    // Creates the window and attaches it to this object; FALSE on failure.
    // After a failure the object is not touched again: a window destroyed
    // during its creation has already run PostNcDestroy.
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menuOrId, LPVOID param = nullptr);
    BOOL DestroyWindow();

    // Names a window without taking its messages (control bindings).
    void Attach(HWND hwnd) noexcept;
    HWND Detach() noexcept;

    // The default processing of the message now being handled.
    LRESULT Default();

    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);

    BOOL ShowWindow(int command) { return ::ShowWindow(hwnd_, command); }
    BOOL MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE)
    {
        return ::MoveWindow(hwnd_, x, y, width, height, repaint);
    }
    HWND SetFocus() { return ::SetFocus(hwnd_); }
    // Centres over the owner (or alternateOwner) when it is visible and not
    // minimised, otherwise on the work area of the window's monitor.
    void CenterWindow(HWND alternateOwner = nullptr);
    BOOL UpdateWindow() { return ::UpdateWindow(hwnd_); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(hwnd_); }
    BOOL IsIconic() const { return ::IsIconic(hwnd_); }
    BOOL EnableWindow(BOOL enable) { return ::EnableWindow(hwnd_, enable); }

    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(hwnd_, id, elapse, nullptr); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(hwnd_, id); }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(hwnd_, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(hwnd_, message, wParam, lParam);
    }

    std::wstring GetWindowText() const;
    BOOL SetWindowText(LPCWSTR text) { return ::SetWindowTextW(hwnd_, text); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(hwnd_, id); }
    HMENU GetSystemMenu(BOOL revert) const { return ::GetSystemMenu(hwnd_, revert); }
    HICON SetIcon(HICON icon, BOOL big)
    {
        return reinterpret_cast<HICON>(SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL,
                                                   reinterpret_cast<LPARAM>(icon)));
    }
    RECT GetClientRect() const;

    const MessageMap* GetMessageMap() const override { return &messageMap; }
    static const MessageMap messageMap;

protected:
    // Every message of a permanent window comes here: commands and
    // notifications go to OnCommand/OnNotify, the rest to the table chain.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own procedure (the class's, or what was subclassed).
    LRESULT DefWindowProcedure(UINT message, WPARAM wParam, LPARAM lParam);
    // The last call for a permanent window, after it is gone; may delete this.
    virtual void PostNcDestroy() {}

    // Takes over an existing window's messages; its old procedure becomes
    // the default processing (dialogs at WM_INITDIALOG).
    void SubclassWindow(HWND hwnd);

private:
    friend LRESULT CALLBACK StandardWndProc(HWND, UINT, WPARAM, LPARAM);

    void AttachPermanent(HWND hwnd, WNDPROC superProc);
    void FinishNcDestroy();
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    WNDPROC superProc_ = nullptr;  // default processing; null for a window only named by Attach
    bool ownsWindow_ = false;       // created by CreateEx: destroyed with the object
};

// The procedure of every window class registered here.
LRESULT CALLBACK StandardWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The name of a window class with these values and StandardWndProc,
// registered on first use. The name stays valid for the process's life.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
