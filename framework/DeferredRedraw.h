#pragma once

#include <windows.h>

// While it lives, one visible window and its children paint nothing, so that
// a run of changes to it costs no paint each: at its end the window is
// invalidated with its children and frame and painted once, at the next
// paint. PaintNow shows it as it is now.
//
// The painting is stopped by the default handling of WM_SETREDRAW, not by
// the control's own: a list view told WM_SETREDRAW stops keeping its scroll
// bars and header up to date and, turned back on, redoes them with their
// paint at once. Stopped by the default, it keeps them up to date unseen.
// Only this window is stopped, not its parent: stopping a top-level window
// costs milliseconds under Wine once it has been painted.
class CDeferredRedraw {
public:
    explicit CDeferredRedraw(HWND window) noexcept;
    ~CDeferredRedraw();
    CDeferredRedraw(const CDeferredRedraw&) = delete;
    CDeferredRedraw& operator=(const CDeferredRedraw&) = delete;

    void PaintNow() noexcept;

private:
    HWND window_;
    bool deferred_;  // false for a window that was not visible: it is left alone
};
