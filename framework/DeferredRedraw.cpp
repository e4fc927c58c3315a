#include "framework/DeferredRedraw.h"

CDeferredRedraw::CDeferredRedraw(CWnd& window) noexcept
    : window_(window), deferred_(window.GetSafeHwnd() && window.IsWindowVisible())
{
    if (deferred_)
        window_.SendMessage(WM_SETREDRAW, FALSE);
}

CDeferredRedraw::~CDeferredRedraw()
{
    if (!deferred_)
        return;
    window_.SendMessage(WM_SETREDRAW, TRUE);
    ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CDeferredRedraw::PaintNow(HWND part) noexcept
{
    if (!deferred_)
        return;
    window_.SendMessage(WM_SETREDRAW, TRUE);
    ::RedrawWindow(part, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    window_.SendMessage(WM_SETREDRAW, FALSE);
}
