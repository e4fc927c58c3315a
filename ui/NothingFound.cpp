#include "ui/NothingFound.h"

#include "ui/ReadableColour.h"

#include <commctrl.h>

void DrawNothingFound(HWND list, HDC dc, const std::wstring& suggestion)
{
    RECT rows{};
    ::GetClientRect(list, &rows);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (RECT place{}; header && ::IsWindowVisible(header) && ::GetWindowRect(header, &place))
        rows.top += place.bottom - place.top;
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // The theme's colours, darkened where they would not stand out on the list.
    const auto listBackground = static_cast<COLORREF>(::SendMessageW(list, LVM_GETBKCOLOR, 0, 0));
    const COLORREF background = listBackground == CLR_NONE ? ::GetSysColor(COLOR_WINDOW) : listBackground;
    const COLORREF oldColour = ::SetTextColor(dc, ReadableColour(::GetSysColor(COLOR_GRAYTEXT), background));
    if (suggestion.empty()) {
        ::DrawTextW(dc, L"Ничего не найдено", -1, &rows, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    } else {
        // Two lines about the middle: the verdict, then the offer in the text's own colour.
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        const int middle = (rows.top + rows.bottom) / 2;
        RECT first = rows, second = rows;
        first.bottom = middle;
        second.top = middle;
        second.bottom = middle + metrics.tmHeight + metrics.tmExternalLeading;
        ::DrawTextW(dc, L"Ничего не найдено", -1, &first, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
        ::SetTextColor(dc, ReadableColour(::GetSysColor(COLOR_HOTLIGHT), background));
        ::DrawTextW(dc, suggestion.c_str(), -1, &second,
                    DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (oldFont)
        ::SelectObject(dc, oldFont);
}
