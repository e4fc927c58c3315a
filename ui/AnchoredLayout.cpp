/*
 * Remembers each control's rectangle at a reference client size and later moves or stretches it by
 * the change since then. Begin comes first, because Add measures against the window it stores.
 * Place starts from the remembered rectangles, not the current ones, so repeated resizing builds
 * up no drift. While held, Place does nothing; Retake sets a new reference.
 */
#include "ui/AnchoredLayout.h"

void CAnchoredLayout::Begin(HWND window)
{
    window_ = window;
    items_.clear();
    TakeClientSize();
    RECT outer{};
    ::GetWindowRect(window, &outer);
    minimum_ = {outer.right - outer.left, outer.bottom - outer.top};
}

void CAnchoredLayout::TakeClientSize()
{
    RECT client{};
    ::GetClientRect(window_, &client);
    client_ = {client.right, client.bottom};
}

namespace {

RECT PlaceIn(HWND window, HWND control)
{
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

}  // namespace

void CAnchoredLayout::Add(HWND control, unsigned anchors)
{
    items_.push_back({control, PlaceIn(window_, control), anchors});
}

void CAnchoredLayout::ScaleMinimum(int numerator, int denominator) noexcept
{
    // From 96 to 144, a least width of 400 becomes 600.
    if (denominator <= 0)
        return;
    minimum_ = {::MulDiv(minimum_.cx, numerator, denominator), ::MulDiv(minimum_.cy, numerator, denominator)};
}

void CAnchoredLayout::Retake()
{
    if (!window_)
        return;
    // Size and places must be taken together, or the next Place would apply a change the controls
    // already show.
    TakeClientSize();
    for (Item& item : items_)
        item.place = PlaceIn(window_, item.control);
}

void CAnchoredLayout::Place() const
{
    if (!window_ || held_ || items_.empty())
        return;
    RECT client{};
    ::GetClientRect(window_, &client);
    const int dx = client.right - client_.cx;
    const int dy = client.bottom - client_.cy;
    HDWP moves = ::BeginDeferWindowPos(static_cast<int>(items_.size()));
    for (const Item& item : items_) {
        RECT place = item.place;
        // The far edge follows the window; the near edge too, unless anchored.
        if (item.anchors & right) {
            // For a client 50 wider, a control from 300 to 400 anchored only right moves to 350 to
            // 450; anchored left as well, it spans 300 to 450.
            place.right += dx;
            if (!(item.anchors & left))
                place.left += dx;
        }
        if (item.anchors & bottom) {
            place.bottom += dy;
            if (!(item.anchors & top))
                place.top += dy;
        }
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (moves)
            moves = ::DeferWindowPos(moves, item.control, nullptr, place.left, place.top, place.right - place.left,
                                     place.bottom - place.top, flags);
        else
            ::SetWindowPos(item.control, nullptr, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, flags);
    }
    if (moves)
        ::EndDeferWindowPos(moves);
    ::InvalidateRect(window_, nullptr, TRUE);
}
