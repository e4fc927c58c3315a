/*
 * Draws a row count over a progress bar once the bar has painted itself. Show stores the long and
 * short texts and invalidates the bar; the next WM_PAINT then reaches Write through the subclass
 * procedure. Show may come before Attach, as the texts wait for a later paint.
 */
#include "ui/RowCountBar.h"

#include "ui/Cp1251Text.h"

#include "directory/RussianPlural.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kSubclassId = 0x524F;

}  // namespace

CRowCountBar::~CRowCountBar()
{
    // The subclass holds a raw pointer to this object, so a bar that outlives it must stop calling
    // Procedure.
    if (bar_ && ::IsWindow(bar_))
        ::RemoveWindowSubclass(bar_, &CRowCountBar::Procedure, kSubclassId);
}

void CRowCountBar::Attach(HWND bar)
{
    bar_ = bar;
    ::SetWindowSubclass(bar, &CRowCountBar::Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void CRowCountBar::Show(int rows)
{
    // A negative count becomes 0; cast directly, -1 would wrap to a huge number.
    const auto count = static_cast<std::uint64_t>(rows < 0 ? 0 : rows);
    text_ = Utf8ToWide(CountOf(count, kRecordNoun));
    number_ = std::to_wstring(count);
    if (bar_)
        ::InvalidateRect(bar_, nullptr, TRUE);
}

LRESULT CALLBACK CRowCountBar::Procedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self)
{
    const LRESULT result = ::DefSubclassProc(bar, message, wParam, lParam);
    if (message == WM_PAINT)
        reinterpret_cast<const CRowCountBar*>(self)->Write(bar);
    return result;
}

// Over the bar as it has just painted itself, in the window's font.
void CRowCountBar::Write(HWND bar) const
{
    if (text_.empty() || ::SendMessageW(bar, PBM_GETPOS, 0, 0) != 0)
        return;
    HDC dc = ::GetDC(bar);
    if (!dc)
        return;
    const auto font = reinterpret_cast<HGDIOBJ>(::SendMessageW(::GetParent(bar), WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    RECT area{};
    ::GetClientRect(bar, &area);
    // Measured in a copy, so that area keeps the full client rectangle for centring.
    RECT needed = area;
    ::DrawTextW(dc, text_.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // In a bar 100 pixels wide, text up to 96 is shown whole; at 97 the number stands alone.
    const std::wstring& shown = needed.right - needed.left <= area.right - area.left - 4 ? text_ : number_;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::DrawTextW(dc, shown.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (oldFont)
        ::SelectObject(dc, oldFont);
    ::ReleaseDC(bar, dc);
}
