/*
 * Paints the empty list's message, centred below its column heading, with the suggestion under it
 * when there is one. The device context is the caller's, so its font, background mode and text
 * colour are put back at the end.
 */
#include "ui/NothingFound.h"

#include <commctrl.h>

void DrawNothingFound(HWND list, HDC dc, const std::wstring& suggestion)
{
    RECT rows{};
    ::GetClientRect(list, &rows);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    // The rectangle is in screen coordinates, so only its height is used; a hidden heading takes
    // no room.
    if (RECT place{}; header && ::IsWindowVisible(header) && ::GetWindowRect(header, &place))
        rows.top += place.bottom - place.top;
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(list, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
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
        // With rows from 20 to 220, a text height of 16 and no leading, the verdict ends at 120
        // and the offer fills 120 to 136.
        second.bottom = middle + metrics.tmHeight + metrics.tmExternalLeading;
        ::DrawTextW(dc, L"Ничего не найдено", -1, &first, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
        ::SetTextColor(dc, ::GetSysColor(COLOR_HOTLIGHT));
        ::DrawTextW(dc, suggestion.c_str(), -1, &second,
                    DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (oldFont)
        ::SelectObject(dc, oldFont);
}
