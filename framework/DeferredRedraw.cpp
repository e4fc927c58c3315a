/*
 * Turns a window's redraw off for the object's lifetime and invalidates it at the end; PaintNow
 * turns it on for one immediate paint.
 */
#include "framework/DeferredRedraw.h"

namespace {

void SetRedraw(HWND window, bool on) noexcept
{
    ::DefWindowProcW(window, WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

}  // namespace

// Turning redraw on sets WS_VISIBLE, so a hidden window must be skipped or it would appear.
CDeferredRedraw::CDeferredRedraw(HWND window) noexcept
    : window_(window), deferred_(window && ::IsWindowVisible(window))
{
    if (deferred_)
        SetRedraw(window_, false);
}

CDeferredRedraw::~CDeferredRedraw()
{
    if (!deferred_)
        return;
    SetRedraw(window_, true);
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CDeferredRedraw::PaintNow() noexcept
{
    if (!deferred_)
        return;
    SetRedraw(window_, true);
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // RDW_UPDATENOW has painted by now, so redraw can stop again.
    SetRedraw(window_, false);
}
