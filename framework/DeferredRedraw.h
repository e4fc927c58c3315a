#pragma once

#include "framework/Wnd.h"

// While it lives, a visible window and its children draw nothing, so that a
// run of changes costs no paint each: at its end the window is invalidated
// with its children and frames and painted once, at the next paint.
// PaintNow shows one part of it (the window or a child) as it is now.
class CDeferredRedraw {
public:
    explicit CDeferredRedraw(CWnd& window) noexcept;
    ~CDeferredRedraw();
    CDeferredRedraw(const CDeferredRedraw&) = delete;
    CDeferredRedraw& operator=(const CDeferredRedraw&) = delete;

    void PaintNow(HWND part) noexcept;

private:
    CWnd& window_;
    bool deferred_;  // false for a window that was not visible: it is left alone
};
